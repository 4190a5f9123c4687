/*
 * Checks what the probe reports for Photoshop files: size, resolution and pixel format. A table
 * pairs generated files with full expected results, and single tests then damage one byte or cut
 * the file at a known offset. Together they fix the line between the two kinds of damage: a bad
 * header means no picture at all, while a missing or broken resolution resource only costs the
 * resolution, which falls back to 96.
 */
#include "casename.h"
#include "measure/bytesource.h"
#include "measure/pictureprobe.h"
#include "measure/pixelformat.h"
#include "probeprinter.h"
#include "psdfixtures.h"

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Converts to the 16.16 fixed-point form in which the resolution is stored: 300 becomes 300 *
    // 65536 = 0x012C0000. Digits beyond 1/65536 are cut off, not rounded.
    constexpr std::uint32_t fixed(double value) { return static_cast<std::uint32_t>(value * 65536.0); }

    struct PsdCase {
        const char* name;
        // Filled by position: version, channels, width, height, bits per channel, colour mode,
        // horizontal and vertical resolution, and a last flag that is false when the resolution is
        // to be the only resource. Version 1 refuses a width of 40000 that version 2 accepts.
        PsdFixture fixture;
        // Compared as a whole. One unusable axis spoils both: a stored 0 by 300 is expected as 96
        // by 96. The raw value 0x00480240 is 72 + 576 / 65536, about 72.0088, and must not be
        // rounded to 72.
        ProbeResult expected;
    };

    CMCHECK_PRINT_AS_NAME(PsdCase)

    const PsdCase PSD_CASES[] = {
        { "rgb_8_at_300_ppi", { 1, 3, 40, 20, 8, 3, fixed(300), fixed(300) },
            probed(40, 20, 300.0F, 300.0F, PixelFormat::RGB_24BPP) },
        { "fractional_resolution_is_kept", { 1, 3, 40, 20, 8, 3, 0x0048'0240, 0x0048'0240 },
            probed(40, 20, static_cast<float>(0x0048'0240 / 65536.0),
                static_cast<float>(0x0048'0240 / 65536.0), PixelFormat::RGB_24BPP) },
        { "different_horizontal_and_vertical", { 1, 3, 40, 20, 8, 3, fixed(300), fixed(150) },
            probed(40, 20, 300.0F, 150.0F, PixelFormat::RGB_24BPP) },
        { "rgb_8_with_alpha", { 1, 4, 40, 20, 8, 3, fixed(72), fixed(72) },
            probed(40, 20, 72.0F, 72.0F, PixelFormat::ARGB_32BPP) },
        { "bitmap", { 1, 1, 40, 20, 1, 0, fixed(600), fixed(600) },
            probed(40, 20, 600.0F, 600.0F, PixelFormat::INDEXED_1BPP) },
        { "gray_8", { 1, 1, 40, 20, 8, 1, fixed(300), fixed(300) },
            probed(40, 20, 300.0F, 300.0F, PixelFormat::INDEXED_8BPP) },
        { "indexed", { 1, 1, 40, 20, 8, 2, fixed(300), fixed(300) },
            probed(40, 20, 300.0F, 300.0F, PixelFormat::INDEXED_8BPP) },
        { "cmyk_8", { 1, 4, 40, 20, 8, 4, fixed(300), fixed(300) },
            probed(40, 20, 300.0F, 300.0F, PixelFormat::CMYK_32BPP) },
        { "rgb_16", { 1, 3, 40, 20, 16, 3, fixed(300), fixed(300) },
            probed(40, 20, 300.0F, 300.0F, PixelFormat::RGB_48BPP) },
        { "gray_32", { 1, 1, 40, 20, 32, 1, fixed(300), fixed(300) },
            probed(40, 20, 300.0F, 300.0F, PixelFormat::RGB_48BPP) },
        { "large_document_format", { 2, 3, 40000, 20, 8, 3, fixed(300), fixed(300) },
            probed(40000, 20, 300.0F, 300.0F, PixelFormat::RGB_24BPP) },
        { "no_resolution_resource_gives_96", { 1, 3, 40, 20, 8, 3, {}, {} },
            probed(40, 20, 96.0F, 96.0F, PixelFormat::RGB_24BPP) },
        { "resolution_as_the_only_resource", { 1, 3, 40, 20, 8, 3, fixed(240), fixed(240), false },
            probed(40, 20, 240.0F, 240.0F, PixelFormat::RGB_24BPP) },
        { "zero_resolution_gives_96", { 1, 3, 40, 20, 8, 3, 0, fixed(300) },
            probed(40, 20, 96.0F, 96.0F, PixelFormat::RGB_24BPP) },
        { "psd_wider_than_30000_is_not_a_picture", { 1, 3, 40000, 20, 8, 3, {}, {} }, ProbeResult {} },
        { "zero_channels_is_not_a_picture", { 1, 0, 40, 20, 8, 3, {}, {} }, ProbeResult {} },
        { "zero_width_is_not_a_picture", { 1, 3, 0, 20, 8, 3, {}, {} }, ProbeResult {} },
    };

    class PsdReaderTest : public testing::TestWithParam<PsdCase> { };

    TEST_P(PsdReaderTest, ReportsHeaderValues)
    {
        EXPECT_EQ(probeBytes(makePsd(GetParam().fixture)), GetParam().expected);
    }

    INSTANTIATE_TEST_SUITE_P(Psd, PsdReaderTest, testing::ValuesIn(PSD_CASES), caseName<PsdCase>);

    TEST(PsdReader, ResolutionOutsideTheResourceSectionIsIgnored)
    {
        // The last argument leaves the resolution as the only resource, so it starts at offset 34,
        // directly after the section length in bytes 30 to 33. Both patched-byte tests rely on
        // that.
        QByteArray bytes = makePsd({ 1, 3, 40, 20, 8, 3, fixed(300), fixed(300), false });
        // The image-resources length sits right after the empty colour-mode data: shrink it so
        // the resource no longer fits.
        bytes[33] = '\x0c';
        // Twelve bytes cover the resource's own header (4 signature, 2 id, 2 name, 4 size) but
        // none of its data. The size and format still come from the file header.
        EXPECT_EQ(probeBytes(bytes), probed(40, 20, 96.0F, 96.0F, PixelFormat::RGB_24BPP));
    }

    TEST(PsdReader, ResourceSizePastTheEndIsIgnored)
    {
        // Sizes are big-endian, so the patched byte is the highest one and the resource now claims
        // more than 2 billion bytes.
        QByteArray bytes = makePsd({ 1, 3, 40, 20, 8, 3, fixed(300), fixed(300), false });
        // 8BIM, id, empty name padded to 2, then the data size at offset 34 + 8.
        bytes[34 + 8] = '\x7f';
        EXPECT_EQ(probeBytes(bytes), probed(40, 20, 96.0F, 96.0F, PixelFormat::RGB_24BPP));
    }

    TEST(PsdReader, HeaderCutShortIsNotAPicture)
    {
        const QByteArray whole = makePsd({ 1, 3, 40, 20, 8, 3, fixed(300), fixed(300) });
        // The fixed header takes 26 bytes and the colour-mode length 4 more, so all cuts from 0 to
        // 29 bytes lose part of these. Length 0 covers empty input.
        for (qsizetype length = 0; length < 30; ++length)
            EXPECT_FALSE(probeBytes(whole.left(length)).ok) << "cut at " << length;
    }

} // namespace
} // namespace cmcheck::test
