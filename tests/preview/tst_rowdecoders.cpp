// PNG and TIFF are decoded a row at a time into the fitted picture; what they show must stay
// what Qt's own readers showed before (decoded whole, then scaled smoothly), within a level
// or two where the scaling differs.

#include "pngfixtures.h"
#include "preview/picturedecoder.h"
#include "probeprinter.h"
#include "tifffixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>
#include <tiffio.h>

namespace cmcheck {

namespace {

    // A smooth picture with colour in every channel and a hard edge, so a turn, a channel
    // swapped or a shift of a row shows.
    QImage gradient(QSize size, QImage::Format format)
    {
        QImage image(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Red grows to the right and green downwards. At a width of 90 red ends at 255 ×
                // 89 / 90 = 252.
                const int red = 255 * x / size.width();
                const int green = 255 * y / size.height();
                const int blue = x < size.width() / 3 && y < size.height() / 3 ? 240 : 30;
                // Alpha falls from 255 at the top left to 107 at the bottom right of a 90 × 70
                // picture (255 - 150 × 158 / 160), so it never reaches zero and colour shows
                // everywhere. Formats without alpha lose it in the conversion below.
                image.setPixel(
                    x, y, qRgba(red, green, blue, 255 - 150 * (x + y) / (size.width() + size.height())));
            }
        }
        // Going through RGB32 first keeps alpha out of the palette. ThresholdDither picks the
        // nearest colour for each pixel, so no dither pattern is added.
        if (format == QImage::Format_Indexed8)
            return image.convertToFormat(QImage::Format_RGB32).convertToFormat(format, Qt::ThresholdDither);
        return image.convertToFormat(format);
    }

    // No quality is set, as PNG loses nothing; a failed write is recorded and the test goes on
    // with what there is.
    QByteArray written(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        EXPECT_TRUE(writer.write(image)) << format;
        return bytes;
    }

    // The bytes of a 90 × 70 gradient() of format, as Qt writes a PNG of it.
    std::function<QByteArray()> gradientPng(QImage::Format format)
    {
        // Only the format is captured; the picture is drawn and coded when the test calls the
        // function.
        return [format] { return written(gradient({ 90, 70 }, format), "png"); };
    }

    // The TIFF test pictures: 8-bit samples as gradient() draws them, 16-bit ones spread over
    // the whole range (the low byte not a copy of the high one).
    std::uint16_t tiffSample(std::uint32_t x, std::uint32_t y, std::uint16_t s, int bits)
    {
        // The steps are steep enough to pass 65536 within 90 × 70, so the first three samples wrap
        // and form hard edges. The fourth, used as alpha or as the fourth ink, runs from 20000 to
        // 46700 and does not wrap.
        const std::uint32_t value = s == 0 ? x * 997
            : s == 1                       ? y * 1499
            : s == 2                       ? (x + y) * 577
                                           : 20000 + x * 300;
        // Eight bits are the high byte of the 16-bit value: x = 70 gives 69790, which wraps to
        // 4254 for 16 bits and to 16 for 8, and 4254 / 256 is 16 too. Depths below 8 need a sample
        // function of their own.
        return static_cast<std::uint16_t>(bits == 16 ? value % 65536 : (value / 256) % 256);
    }

    // A starting point that cases adjust in layout, coding or orientation before writing it.
    test::TiffPicture tiff(std::uint16_t photometric, std::uint16_t samples, std::uint16_t bits)
    {
        test::TiffPicture picture;
        picture.width = 90;
        picture.height = 70;
        picture.photometric = photometric;
        picture.samplesPerPixel = samples;
        picture.bitsPerSample = bits;
        // bits is captured by value because the function outlives this call inside the returned
        // picture.
        picture.sample
            = [bits](std::uint32_t x, std::uint32_t y, std::uint16_t s) { return tiffSample(x, y, s, bits); };
        return picture;
    }

    struct RowsCase {
        std::string name;
        std::function<QByteArray()> bytes;
        // The box that the turned picture must fit into, given to the decoder and to shownByQt()
        // alike.
        QSize bound;
        int tolerance = 1; // the most a sample may differ from Qt's, in levels of 255
        // The same picture in a layout Qt's reader takes, where it does not take this one.
        std::function<QByteArray()> forQt {};
    };

    // Lets GoogleTest name a failing case instead of dumping its bytes.
    void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

    class RowDecodersTest : public testing::TestWithParam<RowsCase> { };

    // Both sides are compared in this form, so a colour counts only as far as its alpha lets it
    // show. A null image stays null, which shownByQt() relies on.
    QImage premultiplied(const QImage& image)
    {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // What Qt's reader showed: the picture decoded whole and turned, then scaled smoothly
    // (premultiplied first: Qt 6.4 scales 16-bit alpha wrongly, far from the picture).
    QImage shownByQt(const QByteArray& bytes, QSize bound)
    {
        QBuffer buffer;
        // The data has to be set before the buffer is opened; an open buffer does not take it.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Off by default in QImageReader; without it the pictures with an orientation would come
        // out unturned.
        reader.setAutoTransform(true);
        const QImage image = premultiplied(reader.read());
        if (image.isNull())
            return image;
        // The size is worked out after the turn, and the aspect ratio is ignored because
        // fittedSize() has settled both sides: 90 × 70 in 40 × 40 becomes 40 × 31. Letting
        // scaled() keep the ratio could round to another size.
        return image.scaled(fittedSize(image.size(), bound), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    TEST_P(RowDecodersTest, ShowsWhatQtsReaderShowed)
    {
        const RowsCase& c = GetParam();
        const QByteArray bytes = c.bytes();
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("picture")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const DecodedPicture decoded = decodePicture(file.fileName(), c.bound);
        // Without this a failed decode would only show as a size that differs.
        ASSERT_EQ(decoded.outcome, DecodeOutcome::Decoded);
        // When forQt is empty, Qt reads the very bytes that were decoded.
        const QImage expected = shownByQt(c.forQt ? c.forQt() : bytes, c.bound);
#ifdef Q_OS_WIN
        // The Windows build's TIFF plugin has no JPEG codec: nothing to compare with there.
        if (expected.isNull())
            GTEST_SKIP() << "Qt's TIFF reader of the Windows build cannot read it";
#endif
        ASSERT_FALSE(expected.isNull()) << "Qt's reader cannot read it";
        const QImage image = premultiplied(decoded.image);
        // Has to stop the test on a mismatch, as the loop reads both pictures at the same
        // coordinates.
        ASSERT_EQ(image.size(), expected.size());
        int worst = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb got = image.pixel(x, y);
                const QRgb want = expected.pixel(x, y);
                // Keeps the largest difference of any channel, alpha included, so a single wrong
                // pixel fails the case where an average would hide it.
                worst = std::max(
                    { worst, std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                        std::abs(qBlue(got) - qBlue(want)), std::abs(qAlpha(got) - qAlpha(want)) });
            }
        }
        EXPECT_LE(worst, c.tolerance);
    }

    constexpr QSize NATIVE { 1000, 1000 }; // larger than every picture here: no scaling
    // Shrinks 90 × 70 to 40 × 31. The factor of 2.25 is not whole, so target pixels have to share
    // source pixels.
    constexpr QSize SMALL { 40, 40 };
    constexpr int SCALED = 12; // Qt's smooth scaling and the area average part there

    INSTANTIATE_TEST_SUITE_P(Formats, RowDecodersTest,
        testing::Values(RowsCase { "png_rgb_of_8_bits", gradientPng(QImage::Format_RGB32), NATIVE },
            RowsCase { "png_rgb_of_8_bits_scaled", gradientPng(QImage::Format_RGB32), SMALL, SCALED },
            RowsCase { "png_rgb_of_16_bits", gradientPng(QImage::Format_RGBX64), NATIVE },
            RowsCase { "png_rgba_of_16_bits_scaled", gradientPng(QImage::Format_RGBA64), SMALL, SCALED },
            RowsCase { "png_with_alpha", gradientPng(QImage::Format_ARGB32), NATIVE },
            RowsCase { "png_grey_of_8_bits", gradientPng(QImage::Format_Grayscale8), NATIVE },
            RowsCase { "png_grey_of_16_bits", gradientPng(QImage::Format_Grayscale16), NATIVE },
            RowsCase { "png_palette", gradientPng(QImage::Format_Indexed8), NATIVE },
            RowsCase { "png_grey_of_2_bits",
                [] { return test::writePng({ .colours = test::PngColours::Gray, .bitDepth = 2 }); }, NATIVE },
            RowsCase { "png_palette_with_a_transparent_entry",
                [] { return test::writePng({ .colours = test::PngColours::Palette, .transparency = true }); },
                NATIVE },
            RowsCase { "png_interlaced",
                [] { return test::writePng({ .width = 45, .height = 23, .interlaced = true }); }, NATIVE },
            RowsCase { "png_interlaced_16_bits_with_alpha_scaled",
                [] {
                    // 45 × 23 fits into 20 × 20 as 20 × 10. With a tolerance of 60 levels this
                    // case catches gross errors, such as passes put in the wrong place, and not
                    // fine differences in averaging.
                    return test::writePng({ .width = 45,
                        .height = 23,
                        .colours = test::PngColours::Rgba,
                        .bitDepth = 16,
                        .interlaced = true });
                },
                { 20, 20 }, 60 },
            RowsCase { "tiff_rgb_of_8_bits_in_strips_of_16_rows",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 3, 8);
                    // 70 rows make four full strips and a last one of 6 rows, so the short strip
                    // is covered too.
                    picture.rowsPerStrip = 16;
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_rgb_of_16_bits_scaled",
                [] { return test::tiffPicture(tiff(PHOTOMETRIC_RGB, 3, 16)); }, SMALL, SCALED },
            RowsCase { "tiff_rgb_of_16_bits", [] { return test::tiffPicture(tiff(PHOTOMETRIC_RGB, 3, 16)); },
                NATIVE },
            RowsCase { "tiff_rgb_of_16_bits_big_endian",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 3, 16);
                    // The samples are stored high byte first; taken in the wrong order they would
                    // be far off, as their two bytes differ.
                    picture.bigEndian = true;
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_rgb_lzw_coded_in_one_strip",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 3, 8);
                    // In a compressed strip a row can only be reached by decoding the ones before
                    // it, so rows must be taken in order.
                    picture.compression = COMPRESSION_LZW;
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_jpeg_coded_ycbcr",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_YCBCR, 3, 8);
                    picture.compression = COMPRESSION_JPEG;
                    // JPEG codes blocks of 8 rows, and 16 when the colour is stored at half
                    // height, so the strip height has to be a multiple of that. The tolerance is 3
                    // because colour conversion may round differently.
                    picture.rowsPerStrip = 16;
                    return test::tiffPicture(picture);
                },
                NATIVE, 3 },
            RowsCase { "tiff_rgb_in_separate_planes",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 3, 8);
                    picture.separatePlanes = true;
                    // Each plane has nine strips, the last of 6 rows, and a single picture row has
                    // to be gathered from three of them, one per plane.
                    picture.rowsPerStrip = 8;
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_rgb_in_tiles",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 3, 8);
                    // Three tiles across and three down cover 96 × 96, so those at the right and
                    // the bottom hold padding that must not show.
                    picture.tileSide = 32;
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_rgb_of_16_bits_in_separate_tiled_planes_with_deflate",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 3, 16);
                    // Six tiles across and five down in each of three planes make 90 tiles, and
                    // each row of the picture crosses 18 of them. Qt gets the same samples
                    // uncompressed and interleaved; deflate loses nothing, so the tolerance can
                    // stay at 1.
                    picture.tileSide = 16;
                    picture.separatePlanes = true;
                    picture.compression = COMPRESSION_ADOBE_DEFLATE;
                    return test::tiffPicture(picture);
                },
                NATIVE, 1, [] { return test::tiffPicture(tiff(PHOTOMETRIC_RGB, 3, 16)); } },
            RowsCase { "tiff_rgba_unassociated",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 4, 8);
                    // The fourth sample is alpha, from 78 to 182 here, and the colours are stored
                    // without being multiplied by it.
                    picture.alphaSamples = 1;
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_grey_of_8_bits",
                [] { return test::tiffPicture(tiff(PHOTOMETRIC_MINISBLACK, 1, 8)); }, NATIVE },
            RowsCase { "tiff_grey_of_16_bits",
                [] { return test::tiffPicture(tiff(PHOTOMETRIC_MINISBLACK, 1, 16)); }, NATIVE },
            RowsCase { "tiff_grey_minimum_is_white",
                [] { return test::tiffPicture(tiff(PHOTOMETRIC_MINISWHITE, 1, 8)); }, NATIVE },
            RowsCase { "tiff_bilevel",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_MINISBLACK, 1, 1);
                    // One bit holds only 0 or 1, so the usual samples do not fit. Blocks 3 pixels
                    // wide put edges inside bytes, and 90 pixels leave the last byte of a row
                    // partly used.
                    picture.sample = [](std::uint32_t x, std::uint32_t y, std::uint16_t) {
                        return static_cast<std::uint16_t>((x / 3 + y / 5) % 2);
                    };
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_palette_of_4_bits",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_PALETTE, 1, 4);
                    // Four bits allow the indexes 0 to 15; the pattern moves by three with each
                    // row, so a row out of place shows.
                    picture.sample = [](std::uint32_t x, std::uint32_t y, std::uint16_t) {
                        return static_cast<std::uint16_t>((x + 3 * y) % 16);
                    };
                    // The map lists 16 reds, then 16 greens, then 16 blues. Index 1 takes places
                    // 1, 17 and 33, which are 4099, 4147 and 4195 after wrapping at 65536.
                    for (int i = 0; i < 48; ++i)
                        picture.colourMap.push_back(static_cast<std::uint16_t>((i * 4099) % 65536));
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_cmyk_of_8_bits",
                [] { return test::tiffPicture(tiff(PHOTOMETRIC_SEPARATED, 4, 8)); }, NATIVE },
            RowsCase { "tiff_turned_by_its_orientation_tag",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 3, 8);
                    // Stored as 90 × 70 and shown as 70 × 90, so stored rows become columns of the
                    // result.
                    picture.orientation = 6;
                    return test::tiffPicture(picture);
                },
                NATIVE },
            RowsCase { "tiff_turned_upside_down_and_scaled",
                [] {
                    test::TiffPicture picture = tiff(PHOTOMETRIC_RGB, 3, 8);
                    // Orientation 3 is a half turn: the first row stored is the last one shown,
                    // and left and right swap. The rows come in ten strips of 7 and are also
                    // scaled, so turning and shrinking are tested together.
                    picture.orientation = 3;
                    picture.rowsPerStrip = 7;
                    return test::tiffPicture(picture);
                },
                SMALL, SCALED }),
        caseName<RowsCase>);

} // namespace

} // namespace cmcheck
