/*
 * Checks what readWebp reports for WebP data built in memory: picture size, resolution, pixel
 * format code, and what survives damage. Fixture helpers assemble RIFF chunks, readBytes or a
 * MemoryByteSource feeds them to the reader, and the ProbeResult is compared as a whole with one
 * made by probed. The size comes from the VP8X canvas or the frame header and the resolution from
 * the EXIF chunk, with 96 DPI expected where no resolution is found. Parameterized suites cover
 * the tables of cases, while layouts put together by hand pin down how the reader gets from one
 * chunk to the next.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "exifcases.h"
#include "measure/bytesource.h"
#include "measure/formats/formatreader.h"
#include "probeprinter.h"
#include "tifffixtures.h"
#include "webpfixtures.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Serves the tests that look only at the result. Those that also count the bytes consumed
    // build their own MemoryByteSource, since they must still have the source after the read.
    constexpr auto readBytes = &readWith<readWebp>;

    // ---- resolution and orientation from the EXIF chunk ----

    const ExifRational R300 { 300, 1 };

    // A 40 x 20 picture with each shared EXIF case in its EXIF chunk.
    class WebpExif : public testing::TestWithParam<ExifCase> { };

    TEST_P(WebpExif, ResolutionAsJpegExifAndQuarterTurnsSwap)
    {
        const ExifCase& c = GetParam();
        WebpPicture picture { .width = 40, .height = 20 };
        picture.exif = exifBlock(c.fields);
        // Each axis falls back to 96 on its own, so a case that gives only one of the two
        // resolutions still has a definite expectation.
        const float dpiX = c.dpiX ? static_cast<float>(*c.dpiX) : 96.0F;
        const float dpiY = c.dpiY ? static_cast<float>(*c.dpiY) : 96.0F;
        // A quarter turn swaps the resolutions along with the sides: 40 x 20 at dpiX by dpiY must
        // come back as 20 x 40 at dpiY by dpiX. Swapping the sides alone would change the physical
        // size whenever the two resolutions differ.
        const ProbeResult expected = turnsAQuarter(c.orientation) ? probed(20, 40, dpiY, dpiX, 137224)
                                                                  : probed(40, 20, dpiX, dpiY, 137224);
        EXPECT_EQ(readBytes(webpPicture(picture)), expected);
    }

    INSTANTIATE_TEST_SUITE_P(Shared, WebpExif, testing::ValuesIn(exifCases()), caseName<ExifCase>);

    TEST(WebpExif, NoExifChunkGives96Dpi)
    {
        EXPECT_EQ(
            readBytes(webpPicture({ .width = 40, .height = 20 })), probed(40, 20, 96.0F, 96.0F, 137224));
    }

    // ---- pixel format ----

    struct FormatCase {
        std::string name;
        WebpPicture picture;
        // In the table below this follows alpha alone: 137224 without it and 2498570 with it, for
        // lossy and lossless pictures alike.
        std::int32_t code;
    };

    CMCHECK_PRINT_AS_NAME(FormatCase)

    class WebpPixelFormat : public testing::TestWithParam<FormatCase> { };

    TEST_P(WebpPixelFormat, AlphaMakesArgb)
    {
        const FormatCase& c = GetParam();
        EXPECT_EQ(readBytes(webpPicture(c.picture)),
            probed(c.picture.width, c.picture.height, 96.0F, 96.0F, c.code));
    }

    // The last case carries EXIF but no alpha, so the presence of metadata must not be taken for
    // transparency. Its block sets no resolution, which is why the shared 96 DPI expectation still
    // holds.
    INSTANTIATE_TEST_SUITE_P(Encodings, WebpPixelFormat,
        testing::Values(FormatCase { "lossy", { .width = 33, .height = 17 }, 137224 },
            FormatCase { "lossy_with_alpha", { .width = 33, .height = 17, .alpha = true }, 2498570 },
            FormatCase { "lossless", { .width = 33, .height = 17, .lossless = true }, 137224 },
            FormatCase { "lossless_with_alpha",
                { .width = 33, .height = 17, .alpha = true, .lossless = true }, 2498570 },
            FormatCase { "vp8x_without_alpha",
                { .width = 33, .height = 17, .exif = exifBlock({ .withPrefix = false }) }, 137224 }),
        caseName<FormatCase>);

    // ---- chunk layouts by hand ----

    // The VP8 chunk of a plain lossy 40 x 20 picture (everything after the RIFF header).
    QByteArray frameChunk() { return webpPicture({ .width = 40, .height = 20 }).mid(12); }

    // Unit 2 is the inch in EXIF, so 300/1 reads as 300 DPI without conversion.
    QByteArray exif300()
    {
        return exifBlock(
            { .xResolution = R300, .yResolution = R300, .resolutionUnit = 2, .withPrefix = false });
    }

    // RIFF pads a chunk of odd size with one byte that its size field does not count. The 3-byte
    // "abc" payload therefore takes 4 bytes, and a reader that skipped only 3 would look for the
    // next chunk one byte early and miss the EXIF.
    TEST(WebpChunks, OddSizedChunksArePaddedOnTheWayToExif)
    {
        const QByteArray bytes = riffWebp(webpChunk("VP8X", vp8xPayload(VP8X_EXIF, 40, 20))
            + webpChunk("ODD!", "abc") + frameChunk() + webpChunk("EXIF", exif300()));
        EXPECT_EQ(readBytes(bytes), probed(40, 20, 300.0F, 300.0F, 137224));
    }

    // The flags in VP8X decide whether EXIF is used: the same chunk that gives 300 DPI above is
    // present here, yet 96 is expected.
    TEST(WebpChunks, ExifIgnoredWithoutTheVp8xFlag)
    {
        const QByteArray bytes = riffWebp(
            webpChunk("VP8X", vp8xPayload(0, 40, 20)) + frameChunk() + webpChunk("EXIF", exif300()));
        EXPECT_EQ(readBytes(bytes), probed(40, 20, 96.0F, 96.0F, 137224));
    }

    // The 20,000-byte profile pushes the frame far from the start, so size and alpha have to come
    // from VP8X. The frame itself is plain lossy without alpha, so the alpha code can only stem
    // from the flag.
    TEST(WebpChunks, CanvasKnownWhenTheFrameLiesBeyondTheHead)
    {
        const QByteArray bytes = riffWebp(webpChunk("VP8X", vp8xPayload(VP8X_ICC | VP8X_ALPHA, 40, 20))
            + webpChunk("ICCP", QByteArray(20'000, 'p')) + frameChunk());
        EXPECT_EQ(readBytes(bytes), probed(40, 20, 96.0F, 96.0F, 2498570));
    }

    TEST(WebpChunks, AnimationReportsTheCanvasNotTheFrame)
    {
        // ANMF: x and y offsets, width - 1 and height - 1 (24 bits each), duration, flags, frame.
        const QByteArray frame = ByteBuilder()
                                     .zeros(6)
                                     .le16(39)
                                     .u8(0)
                                     .le16(19)
                                     .u8(0)
                                     .le16(100)
                                     .zeros(2)
                                     .bytes(frameChunk())
                                     .data();
        // Canvas and frame differ on purpose, 64 x 48 against 40 x 20, so the result shows which
        // of them was reported.
        const QByteArray bytes = riffWebp(webpChunk("VP8X", vp8xPayload(VP8X_ANIMATION, 64, 48))
            + webpChunk("ANIM", QByteArray(6, '\0')) + webpChunk("ANMF", frame) + webpChunk("ANMF", frame));
        EXPECT_EQ(readBytes(bytes), probed(64, 48, 96.0F, 96.0F, 137224));
    }

    // ---- only the headers and the EXIF chunk are read ----

    TEST(WebpHeaderOnly, ExifAfterMegabytesOfImageIsReachedBySeeking)
    {
        const QByteArray bytes
            = webpPicture({ .width = 1024, .height = 1024, .noisePixels = true, .exif = exif300() });
        // Without this the read limit below would prove little, since a picture that compressed
        // well could be small enough to read whole.
        ASSERT_GT(bytes.size(), 500'000);
        MemoryByteSource source(asBytes(bytes));
        EXPECT_EQ(readWebp(source), probed(1024, 1024, 300.0F, 300.0F, 137224));
        // The EXIF lies behind the image data, so staying under 8 KiB is possible only by skipping
        // over that data.
        EXPECT_LT(source.bytesRead(), 8 * 1024);
    }

    // ---- damaged files ----

    struct DamagedCase {
        std::string name;
        QByteArray bytes;
        ProbeResult expected;
    };

    CMCHECK_PRINT_AS_NAME(DamagedCase)

    class WebpDamaged : public testing::TestWithParam<DamagedCase> { };

    TEST_P(WebpDamaged, NeverCrashesAndKeepsWhatIsKnown)
    {
        const DamagedCase& c = GetParam();
        MemoryByteSource source(asBytes(c.bytes));
        EXPECT_EQ(readWebp(source), c.expected);
        // The limit grows with the file, so a false size field cannot make the reader go over the
        // same data again and again.
        EXPECT_LE(source.bytesRead(), 2 * c.bytes.size());
    }

    QByteArray vp8xExif(const QByteArray& chunksAfterFrame)
    {
        return riffWebp(webpChunk("VP8X", vp8xPayload(VP8X_EXIF, 40, 20)) + frameChunk() + chunksAfterFrame);
    }

    // An EXIF chunk that claims a megabyte more than the file holds.
    QByteArray exifPastTheEnd()
    {
        QByteArray bytes = vp8xExif(webpChunk("EXIF", exif300()));
        // The file ends with the EXIF payload and the 4-byte size stands right before it, hence
        // the subtraction of both. This holds only while the payload has an even length, as a pad
        // byte would shift the field.
        const qsizetype sizeField = bytes.size() - exif300().size() - 4;
        // Little-endian, these bytes read 0x00100000, or 1,048,576. The explicit length is needed
        // because the literal starts with a zero byte.
        bytes.replace(sizeField, 4, QByteArray("\x00\x00\x10\x00", 4));
        return bytes;
    }

    // A default ProbeResult is what the reader must return when not even the size can be learned.
    const ProbeResult NOT_OK {};

    // The cases part at the point where the size is known. Cutting at 24 bytes leaves the 12-byte
    // RIFF header, the 8-byte chunk header and 4 bytes of frame, too few to hold the dimensions.
    // Later damage keeps 40 x 20 and costs at most the resolution. A JUNK size of 0xffffffff also
    // hides the intact EXIF behind it, because the next chunk is found through that size.
    INSTANTIATE_TEST_SUITE_P(Files, WebpDamaged,
        testing::Values(DamagedCase { "riff_header_cut", QByteArray("RIFF\x10\0\0\0WEB", 11), NOT_OK },
            DamagedCase { "no_chunk", riffWebp({}), NOT_OK },
            DamagedCase { "frame_header_cut", webpPicture({ .width = 40, .height = 20 }).left(24), NOT_OK },
            DamagedCase {
                "exif_flag_without_exif_chunk", vp8xExif({}), probed(40, 20, 96.0F, 96.0F, 137224) },
            DamagedCase { "chunk_size_past_the_end_before_exif",
                vp8xExif(QByteArray("JUNK\xff\xff\xff\xff", 8) + webpChunk("EXIF", exif300())),
                probed(40, 20, 96.0F, 96.0F, 137224) },
            DamagedCase { "exif_size_past_the_end_reads_what_is_there", exifPastTheEnd(),
                probed(40, 20, 300.0F, 300.0F, 137224) },
            DamagedCase { "exif_chunk_of_garbage", vp8xExif(webpChunk("EXIF", "not a tiff header")),
                probed(40, 20, 96.0F, 96.0F, 137224) }),
        caseName<DamagedCase>);

    // The RIFF size field is zero here and still accepted, so only the two tags count. WAVE shares
    // the first tag, and 11 bytes are too short to hold the second.
    TEST(WebpSniff, RiffWithTheWebpForm)
    {
        EXPECT_TRUE(isWebp(asBytes(QByteArray("RIFF\0\0\0\0WEBP", 12))));
        EXPECT_FALSE(isWebp(asBytes(QByteArray("RIFF\0\0\0\0WAVE", 12))));
        EXPECT_FALSE(isWebp(asBytes(QByteArray("RIFF\0\0\0\0WEB", 11))));
    }

} // namespace
} // namespace cmcheck::test
