/*
 * Checks what probing a BMP reports from its header: size, resolution per axis and pixel format,
 * or an empty ProbeResult when the header describes no readable picture. Each table entry pairs a
 * fixture with its expected result, and one parameterised test builds the file with makeBmp and
 * probes it. Two further tests cut the header at every length and limit how far into a large
 * bitmap the probe may read.
 */
#include "bmpfixtures.h"
#include "casename.h"
#include "measure/bytesource.h"
#include "measure/pictureprobe.h"
#include "measure/pixelformat.h"
#include "probeprinter.h"

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    struct BmpCase {
        const char* name;
        // As the cases show, the values run width, height, bits per pixel, compression, horizontal
        // and vertical pixels per metre, header length.
        BmpFixture fixture;
        ProbeResult expected;
    };

    CMCHECK_PRINT_AS_NAME(BmpCase)

    // ppm × 0.0254 in double, then to float: 3780 ppm is 96.012001, 1890 is 48.0060005.
    const float DPI_3780 = static_cast<float>(3780 * 0.0254);
    const float DPI_1890 = static_cast<float>(1890 * 0.0254);
    // 11811 per metre is 299.9994 per inch, so a plain 300 would not compare equal.
    const float DPI_11811 = static_cast<float>(11811 * 0.0254);

    // One density that is zero or negative turns both axes to 96: 3780 by 0 gives 96 by 96. A
    // height of -4 marks rows stored top-down and is reported as 4. Sixteen-bit and run-length
    // files are expected as RGB_32BPP, even where the stored pixels are 4 or 8 bits.
    const BmpCase BMP_CASES[] = {
        { "one_bit_with_different_densities", { 40, 20, 1, 0, 3780, 1890, 40 },
            probed(40, 20, DPI_3780, DPI_1890, PixelFormat::INDEXED_1BPP) },
        { "four_bit", { 5, 3, 4, 0, 11811, 11811, 40 },
            probed(5, 3, DPI_11811, DPI_11811, PixelFormat::INDEXED_4BPP) },
        { "eight_bit", { 5, 3, 8, 0, 3780, 3780, 40 },
            probed(5, 3, DPI_3780, DPI_3780, PixelFormat::INDEXED_8BPP) },
        { "sixteen_bit_555", { 6, 2, 16, 0, 3780, 1890, 40 },
            probed(6, 2, DPI_3780, DPI_1890, PixelFormat::RGB_32BPP) },
        { "sixteen_bit_bitfields", { 6, 2, 16, 3, 3780, 3780, 108 },
            probed(6, 2, DPI_3780, DPI_3780, PixelFormat::RGB_32BPP) },
        { "twenty_four_bit", { 7, 9, 24, 0, 3780, 3780, 40 },
            probed(7, 9, DPI_3780, DPI_3780, PixelFormat::RGB_24BPP) },
        { "thirty_two_bit_v5_header", { 7, 9, 32, 3, 11811, 3780, 124 },
            probed(7, 9, DPI_11811, DPI_3780, PixelFormat::RGB_32BPP) },
        { "rle8", { 8, 8, 8, 1, 3780, 3780, 40 }, probed(8, 8, DPI_3780, DPI_3780, PixelFormat::RGB_32BPP) },
        { "rle4", { 8, 8, 4, 2, 3780, 3780, 40 }, probed(8, 8, DPI_3780, DPI_3780, PixelFormat::RGB_32BPP) },
        { "top_down_rows_report_a_positive_height", { 10, -4, 24, 0, 3780, 3780, 40 },
            probed(10, 4, DPI_3780, DPI_3780, PixelFormat::RGB_24BPP) },
        { "zero_densities_give_96", { 3, 3, 24, 0, 0, 0, 40 },
            probed(3, 3, 96.0F, 96.0F, PixelFormat::RGB_24BPP) },
        { "one_zero_density_gives_96_on_both", { 3, 3, 24, 0, 3780, 0, 40 },
            probed(3, 3, 96.0F, 96.0F, PixelFormat::RGB_24BPP) },
        { "negative_density_gives_96", { 3, 3, 24, 0, -3780, 3780, 40 },
            probed(3, 3, 96.0F, 96.0F, PixelFormat::RGB_24BPP) },
        { "os2_core_header_has_no_density", { 12, 5, 8, 0, 0, 0, 12 },
            probed(12, 5, 96.0F, 96.0F, PixelFormat::INDEXED_8BPP) },
        { "width_zero_is_not_a_picture", { 0, 5, 24, 0, 0, 0, 40 }, ProbeResult {} },
        { "height_zero_is_not_a_picture", { 5, 0, 24, 0, 0, 0, 40 }, ProbeResult {} },
        { "unknown_bit_depth_is_not_a_picture", { 5, 5, 7, 0, 0, 0, 40 }, ProbeResult {} },
        { "rle8_on_24_bit_is_not_a_picture", { 5, 5, 24, 1, 0, 0, 40 }, ProbeResult {} },
        { "embedded_jpeg_is_not_read", { 5, 5, 0, 4, 0, 0, 40 }, ProbeResult {} },
    };

    class BmpReaderTest : public testing::TestWithParam<BmpCase> { };

    TEST_P(BmpReaderTest, ReportsHeaderValues)
    {
        EXPECT_EQ(probeBytes(makeBmp(GetParam().fixture)), GetParam().expected);
    }

    INSTANTIATE_TEST_SUITE_P(Bmp, BmpReaderTest, testing::ValuesIn(BMP_CASES), caseName<BmpCase>);

    TEST(BmpReader, HeaderCutShortAtEveryLengthIsNotAPicture)
    {
        const QByteArray whole = makeBmp({ 40, 20, 24, 0, 3780, 3780, 40 });
        // The file header takes 14 bytes and the info header 40, so lengths 0 to 53 each lack at
        // least one header byte.
        for (qsizetype length = 0; length < 14 + 40; ++length)
            EXPECT_FALSE(probeBytes(whole.left(length)).ok) << "cut at " << length;
    }

    TEST(BmpReader, ReadsOnlyTheHeaderOfALargeBitmap)
    {
        // 4000 pixels of 3 bytes make rows of 12,000 bytes, about 12 MB in all, behind only 14 +
        // 124 = 138 bytes of headers. The limit of 256 therefore leaves no room for reading the
        // pixels.
        const QByteArray bytes = makeBmp({ 4000, 1000, 24, 0, 11811, 11811, 124 });
        MemoryByteSource source(asBytes(bytes));
        EXPECT_TRUE(probeSource(source).ok);
        EXPECT_LE(source.highestOffsetRead(), 256);
    }

} // namespace
} // namespace cmcheck::test
