/*
 * Checks what the probe reports for PNG data held in memory: size, resolution and pixel format.
 * The first half describes files as PngFixture values, adjusted by small helpers and turned into
 * bytes by writePng. The second half joins chunks by hand to reach damaged, cut or unusual files
 * the probe must accept or refuse. The remaining tests count the bytes read, or feed very long and
 * random input, to check that the probe stops early. Apart from those read limits, a whole
 * ProbeResult is compared, and a refused file must equal the default one.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "jpegfixtures.h"
#include "measure/bytesource.h"
#include "measure/pixelformat.h"
#include "pngfixtures.h"
#include "probeprinter.h"

#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    using test::PngColours;
    using test::PngFixture;
    using test::PngPhys;

    // Pixels per metre × 0.0254 in double, then to float, as the probe must report them.
    const float DPI_11811 = static_cast<float>(11811 * 0.0254);
    // 3780 per metre gives 96.012, deliberately distinguishable from the plain 96 used when a file
    // states no usable resolution.
    const float DPI_3780 = static_cast<float>(3780 * 0.0254);
    const float DPI_1890 = static_cast<float>(1890 * 0.0254);
    constexpr auto ARGB = PixelFormat::ARGB_32BPP;
    constexpr auto RGB = PixelFormat::RGB_24BPP;

    // Leaves the size at the fixture's default, which is the 40 by 20 the tables expect; changing
    // that default breaks their rows.
    PngFixture png(PngColours colours, int bitDepth, bool transparency = false)
    {
        PngFixture fixture;
        fixture.colours = colours;
        fixture.bitDepth = bitDepth;
        fixture.transparency = transparency;
        return fixture;
    }

    // Takes and returns the fixture by value, so calls can be nested, as in
    // withExif(withPhys(png(...), ...), ...), without altering a shared one.
    PngFixture withPhys(PngFixture fixture, PngPhys phys)
    {
        fixture.phys = phys;
        return fixture;
    }

    PngFixture withExif(PngFixture fixture, QByteArray exif)
    {
        fixture.exif = std::move(exif);
        return fixture;
    }

    QByteArray exifOrientation(std::uint16_t orientation, bool bigEndian = false)
    {
        // The empty leading fields leave out the resolution, so these cases depend on the
        // orientation alone.
        return test::exifBlock({ {}, {}, {}, orientation, bigEndian, false });
    }

    struct PngCase {
        std::string name;
        PngFixture fixture;
        ProbeResult expected;
    };
    CMCHECK_PRINT_AS_NAME(PngCase)

    class PngFile : public testing::TestWithParam<PngCase> { };

    TEST_P(PngFile, reportsSizeResolutionAndFormat)
    {
        EXPECT_EQ(probeBytes(test::writePng(GetParam().fixture)), GetParam().expected);
    }

    // The last number of each phys value is the unit: 1 means per metre, 0 means that only the
    // ratio of the axes is known. Resolution is taken for both axes or for neither: { 3780, 0, 1 }
    // gives 96 and 96, not 96.012 and 96. Unequal but valid axes stay apart, 3780 and 1890 giving
    // 96.012 and 48.006.
    INSTANTIATE_TEST_SUITE_P(Resolution, PngFile,
        testing::Values(
            PngCase { "rgb_11811_per_metre", withPhys(png(PngColours::Rgb, 8), { 11811, 11811, 1 }),
                probed(40, 20, DPI_11811, DPI_11811, RGB) },
            PngCase { "palette_zero_per_metre_gives_96", withPhys(png(PngColours::Palette, 4), { 0, 0, 1 }),
                probed(40, 20, 96, 96, PixelFormat::INDEXED_4BPP) },
            PngCase { "unequal_axes", withPhys(png(PngColours::Rgb, 8), { 3780, 1890, 1 }),
                probed(40, 20, DPI_3780, DPI_1890, RGB) },
            PngCase { "one_axis_zero_gives_96", withPhys(png(PngColours::Rgb, 8), { 3780, 0, 1 }),
                probed(40, 20, 96, 96, RGB) },
            PngCase { "aspect_ratio_only_gives_96", withPhys(png(PngColours::Rgb, 8), { 3780, 3780, 0 }),
                probed(40, 20, 96, 96, RGB) },
            PngCase { "no_phys_gives_96", png(PngColours::Rgb, 8), probed(40, 20, 96, 96, RGB) }),
        caseName<PngCase>);

    // Orientations 6 and 8 are quarter turns, so width and height change places and the two
    // resolutions go with them: 40 by 20 at 11811 and 3780 is reported as 20 by 40 at 3780 and
    // 11811. Orientation 3 is a half turn and swaps nothing. Exif supplies only the orientation
    // here; its 300 is ignored in favour of the default 96. The damaged block needs its explicit
    // length of 10 because the literal contains zero bytes and would otherwise end after "MM".
    INSTANTIATE_TEST_SUITE_P(Orientation, PngFile,
        testing::Values(
            PngCase { "six_swaps_size_and_resolution",
                withExif(withPhys(png(PngColours::Rgb, 8), { 11811, 3780, 1 }), exifOrientation(6)),
                probed(20, 40, DPI_3780, DPI_11811, RGB) },
            PngCase { "eight_big_endian_swaps",
                withExif(withPhys(png(PngColours::Rgb, 8), { 11811, 3780, 1 }), exifOrientation(8, true)),
                probed(20, 40, DPI_3780, DPI_11811, RGB) },
            PngCase { "three_keeps",
                withExif(withPhys(png(PngColours::Rgb, 8), { 11811, 3780, 1 }), exifOrientation(3)),
                probed(40, 20, DPI_11811, DPI_3780, RGB) },
            PngCase { "exif_resolution_is_not_used",
                withExif(png(PngColours::Rgb, 8),
                    test::exifBlock({ test::ExifRational { 300, 1 }, test::ExifRational { 300, 1 }, 2, {},
                        false, false })),
                probed(40, 20, 96, 96, RGB) },
            PngCase { "damaged_exif_is_ignored",
                withExif(png(PngColours::Rgb, 8),
                    QByteArray("MM\0*\0\0\0\x08\xFF\xFF", 10) + QByteArray(30, '\x11')),
                probed(40, 20, 96, 96, RGB) }),
        caseName<PngCase>);

    // The reported format depends on colour type, depth and transparency together. Palettes of 1,
    // 4 and 8 bits stay indexed, but one of 2 bits becomes ARGB. Gray is indexed only at 1 bit; at
    // 2, 8 or 16 bits it becomes ARGB. RGB stays 24-bit only at 8 bits per channel. Transparency
    // turns each of the three kinds tried with it, palette, 1-bit gray and RGB, into ARGB.
    INSTANTIATE_TEST_SUITE_P(PixelFormat, PngFile,
        testing::Values(PngCase { "palette_1_bit", png(PngColours::Palette, 1),
                            probed(40, 20, 96, 96, PixelFormat::INDEXED_1BPP) },
            PngCase { "palette_2_bit", png(PngColours::Palette, 2), probed(40, 20, 96, 96, ARGB) },
            PngCase { "palette_4_bit", png(PngColours::Palette, 4),
                probed(40, 20, 96, 96, PixelFormat::INDEXED_4BPP) },
            PngCase { "palette_8_bit", png(PngColours::Palette, 8),
                probed(40, 20, 96, 96, PixelFormat::INDEXED_8BPP) },
            PngCase {
                "palette_8_bit_with_trns", png(PngColours::Palette, 8, true), probed(40, 20, 96, 96, ARGB) },
            PngCase {
                "gray_1_bit", png(PngColours::Gray, 1), probed(40, 20, 96, 96, PixelFormat::INDEXED_1BPP) },
            PngCase { "gray_1_bit_with_trns", png(PngColours::Gray, 1, true), probed(40, 20, 96, 96, ARGB) },
            PngCase { "gray_2_bit", png(PngColours::Gray, 2), probed(40, 20, 96, 96, ARGB) },
            PngCase { "gray_8_bit", png(PngColours::Gray, 8), probed(40, 20, 96, 96, ARGB) },
            PngCase { "gray_16_bit", png(PngColours::Gray, 16), probed(40, 20, 96, 96, ARGB) },
            PngCase { "gray_alpha_8_bit", png(PngColours::GrayAlpha, 8), probed(40, 20, 96, 96, ARGB) },
            PngCase { "rgb_8_bit", png(PngColours::Rgb, 8), probed(40, 20, 96, 96, RGB) },
            PngCase { "rgb_8_bit_with_trns", png(PngColours::Rgb, 8, true), probed(40, 20, 96, 96, ARGB) },
            PngCase { "rgb_16_bit", png(PngColours::Rgb, 16), probed(40, 20, 96, 96, ARGB) },
            PngCase { "rgba_8_bit", png(PngColours::Rgba, 8), probed(40, 20, 96, 96, ARGB) },
            PngCase { "rgba_16_bit", png(PngColours::Rgba, 16), probed(40, 20, 96, 96, ARGB) }),
        caseName<PngCase>);

    // ---- Files made by hand ----

    QByteArray header(std::uint32_t width, std::uint32_t height)
    {
        // The 13 bytes an IHDR holds: width, height, bit depth 8, colour type 2 for RGB, then
        // compression, filter and interlace all zero. That is why accepted hand-made files expect
        // the RGB format.
        return test::pngChunk(
            "IHDR", test::ByteBuilder().be32(width).be32(height).u8(8).u8(2).zeros(3).data());
    }

    const QByteArray SIGNATURE("\x89PNG\r\n\x1A\n", 8);
    const QByteArray PHYS_11811
        = test::pngChunk("pHYs", test::ByteBuilder().be32(11811).be32(11811).u8(1).data());
    // The 16 filler bytes are not a valid zlib stream, yet files using them are accepted, which
    // shows that the probe does not decode pixels.
    const QByteArray IMAGE_DATA = test::pngChunk("IDAT", QByteArray(16, '\x55')) + test::pngChunk("IEND", {});

    QByteArray damagedCrc(QByteArray chunk)
    {
        // The last byte of a chunk belongs to its CRC. XOR with a non-zero value is sure to change
        // it, while length, type and data stay intact. The chunk must not be empty; it is a copy,
        // so shared constants such as PHYS_11811 keep their correct CRC.
        chunk[chunk.size() - 1] = static_cast<char>(chunk[chunk.size() - 1] ^ 0x5A);
        return chunk;
    }

    struct HandMadeCase {
        std::string name;
        QByteArray bytes;
        ProbeResult expected;
    };
    CMCHECK_PRINT_AS_NAME(HandMadeCase)

    class PngHandMade : public testing::TestWithParam<HandMadeCase> { };

    TEST_P(PngHandMade, reportsWhatTheHeaderAllows)
    {
        EXPECT_EQ(probeBytes(GetParam().bytes), GetParam().expected);
    }

    // A CRC error is fatal in the header but ignored in pHYs, whose values are still used. An
    // upper-case first letter marks a chunk as critical, so unknown "CRIT" refuses the file while
    // "prVt" is skipped. 0x80000000 is one above the largest height PNG allows. The last cut keeps
    // the 8-byte signature, 25 bytes of IHDR, 21 of pHYs and 12 of IDAT, that is its length, type
    // and 4 data bytes: reaching IDAT is enough. Ending just before it is not.
    INSTANTIATE_TEST_SUITE_P(Cases, PngHandMade,
        testing::Values(HandMadeCase { "valid_header", SIGNATURE + header(3, 2) + PHYS_11811 + IMAGE_DATA,
                            probed(3, 2, DPI_11811, DPI_11811, RGB) },
            HandMadeCase { "ancillary_crc_error_is_ignored",
                SIGNATURE + header(3, 2) + damagedCrc(PHYS_11811) + IMAGE_DATA,
                probed(3, 2, DPI_11811, DPI_11811, RGB) },
            HandMadeCase { "unneeded_chunks_are_passed_over",
                SIGNATURE + header(3, 2) + damagedCrc(test::pngChunk("iCCP", QByteArray(500, '\x01')))
                    + PHYS_11811 + test::pngChunk("prVt", QByteArray(70000, 'p')) + IMAGE_DATA,
                probed(3, 2, DPI_11811, DPI_11811, RGB) },
            HandMadeCase {
                "header_crc_error", SIGNATURE + damagedCrc(header(3, 2)) + IMAGE_DATA, ProbeResult {} },
            HandMadeCase { "width_zero", SIGNATURE + header(0, 2) + IMAGE_DATA, ProbeResult {} },
            HandMadeCase {
                "height_beyond_the_format", SIGNATURE + header(3, 0x80000000U) + IMAGE_DATA, ProbeResult {} },
            HandMadeCase { "unknown_critical_chunk",
                SIGNATURE + header(3, 2) + test::pngChunk("CRIT", QByteArray(4, 'c')) + IMAGE_DATA,
                ProbeResult {} },
            HandMadeCase { "no_header_chunk", SIGNATURE + PHYS_11811 + IMAGE_DATA, ProbeResult {} },
            HandMadeCase {
                "ends_before_the_image_data", SIGNATURE + header(3, 2) + PHYS_11811, ProbeResult {} },
            HandMadeCase { "cut_inside_the_header", (SIGNATURE + header(3, 2)).left(20), ProbeResult {} },
            HandMadeCase { "cut_inside_the_image_data",
                (SIGNATURE + header(3, 2) + PHYS_11811 + IMAGE_DATA).left(8 + 25 + 21 + 12),
                probed(3, 2, DPI_11811, DPI_11811, RGB) }),
        caseName<HandMadeCase>);

    // ---- Reading little of large or hostile files ----

    TEST(PngLargeFile, stepsOverLargeTextWithoutReadingIt)
    {
        PngFixture fixture = withPhys(png(PngColours::Rgb, 8), { 11811, 11811, 1 });
        fixture.text = QByteArray(1'000'000, 'x');
        const QByteArray bytes = test::writePng(fixture);
        // Makes sure the text really went into the file at full length; otherwise the read limit
        // below would prove nothing.
        ASSERT_GT(bytes.size(), 1'000'000);

        MemoryByteSource source(asBytes(bytes));
        EXPECT_EQ(probeSource(source), probed(40, 20, DPI_11811, DPI_11811, RGB));
        // The limit is far below the million bytes of text, but leaves room for chunk headers and
        // some read-ahead.
        EXPECT_LT(source.bytesRead(), 4096) << "the text chunk was read, not stepped over";
    }

    TEST(PngHostile, endlessUnneededChunksAreGivenUpBeforeTheEnd)
    {
        test::ByteBuilder bytes;
        bytes.bytes(SIGNATURE + header(3, 2));
        // An empty chunk still takes 12 bytes for length, type and CRC, so 300,000 of them make
        // 3.6 million bytes. Skipping each one is cheap, so only a limit on the total work ends
        // the walk early.
        const QByteArray filler = test::pngChunk("tEXt", {});
        for (int i = 0; i < 300'000; ++i)
            bytes.bytes(filler);
        bytes.bytes(IMAGE_DATA);
        MemoryByteSource source(asBytes(bytes.data()));
        // With fewer filler chunks this would be an acceptable file, since header and image data
        // are both in place. The default result therefore comes from giving up, not from damage.
        EXPECT_EQ(probeSource(source), ProbeResult {});
        EXPECT_LT(source.highestOffsetRead(), bytes.size());
    }

    class PngGarbage : public testing::TestWithParam<unsigned> { };

    TEST_P(PngGarbage, afterTheSignatureIsNotAPicture)
    {
        // The standard fixes the output of mt19937 for a given seed, so a seed yields the same
        // bytes on every platform and a failure can be repeated.
        std::mt19937 random(GetParam());
        QByteArray bytes = SIGNATURE;
        for (int i = 0; i < 4096; ++i)
            bytes.append(static_cast<char>(random() & 0xFF));
        EXPECT_EQ(probeBytes(bytes), ProbeResult {});
    }

    // The seed becomes the test's name suffix, so a failing report tells which one to run again.
    INSTANTIATE_TEST_SUITE_P(
        Seeds, PngGarbage, testing::Values(1U, 2U, 3U, 4U, 5U), testing::PrintToStringParamName());

} // namespace
} // namespace cmcheck
