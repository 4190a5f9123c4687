// Print files from PNG and TIFF: read a row at a time, converted to sRGB, turned upright and
// resampled to exactly the print's pixels, as from a JPEG.

#include "bytebuilder.h"
#include "measure/pictureprobe.h"
#include "pngfixtures.h"
#include "printfixtures.h"
#include "printing/printexport.h"
#include "printing/printrender.h"
#include "printing/printsource.h"
#include "probeprinter.h"
#include "tifffixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>
#include <libexif/exif-data.h>
#include <tiffio.h>

namespace cmcheck {

namespace {

    using Colour = std::array<double, 3>;

    // A file that cannot be opened reads as empty bytes, so a print that was not written fails in
    // the comparisons that follow, not here.
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The bytes are packed RGB without padding at the end of a row. The area must be non-empty and
    // lie within the picture, because nothing here checks the index; callers assert the decoded
    // size first.
    Colour meanColour(const std::vector<std::uint8_t>& rgb, int width, QRect area)
    {
        Colour sum {};
        // QRect's bottom() and right() are the last row and column inside it, hence the <=: { 10,
        // 10, 80, 80 } covers rows 10 to 89.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // Pixel (10, 10) of a print 100 wide has its red at byte (10 × 100 + 10) × 3 =
                // 3030, green and blue following.
                for (std::size_t c = 0; c < 3; ++c)
                    sum[c] += rgb[static_cast<std::size_t>((y * width + x) * 3) + c];
            }
        }
        for (double& s : sum)
            s /= static_cast<double>(area.width()) * area.height();
        return sum;
    }

    // Ink C 20 %, M 60 %, Y 90 %, K 10 %; through squaredCmykProfile each colour comes out as
    // ((1 − ink)(1 − K))² of full scale, far from the plain complement.
    constexpr std::array<double, 4> INK { 0.2, 0.6, 0.9, 0.1 };
    // Cyan governs red, magenta green and yellow blue. Red is 255 × (0.8 × 0.9)² ≈ 132, where the
    // plain complement would give about 184; green comes to about 33 and blue to about 2.
    Colour squaredInk()
    {
        Colour colour {};
        for (std::size_t c = 0; c < 3; ++c)
            colour[c] = 255 * std::pow((1 - INK[c]) * (1 - INK[3]), 2);
        return colour;
    }

    // An 80 × 120 TIFF in strips of 16 rows, each pixel's sample s being sample(s).
    test::TiffPicture uniformTiff(std::uint16_t photometric, std::uint16_t samples, std::uint16_t bits,
        std::function<std::uint16_t(std::uint16_t)> sample)
    {
        // With 120 rows in strips of 16 the last strip holds just 8 rows, so a short strip is read
        // as well.
        test::TiffPicture picture;
        picture.width = 80;
        picture.height = 120;
        picture.photometric = photometric;
        picture.samplesPerPixel = samples;
        picture.bitsPerSample = bits;
        picture.rowsPerStrip = 16;
        // The function is captured by value because the picture outlives this call and its
        // parameter. Column and row are ignored, which makes the picture uniform.
        picture.sample = [sample](std::uint32_t, std::uint32_t, std::uint16_t s) { return sample(s); };
        return picture;
    }

    // Stored 120 × 80, the left half red and the right half blue: turned a quarter clockwise
    // (orientation 6) it shows red above blue.
    QByteArray halvesTiff(std::uint16_t orientation)
    {
        // The uniform picture supplies the format fields; size, orientation and samples are then
        // replaced. Its own sample function, which gives 0, is never called.
        test::TiffPicture picture = uniformTiff(PHOTOMETRIC_RGB, 3, 8, [](std::uint16_t) { return 0; });
        picture.width = 120;
        picture.height = 80;
        picture.orientation = orientation;
        // The comparison gives 255 where "left half" and "red sample" are both true or both false,
        // and the factor removes green. At x = 10 the samples are 255, 0, 0; at x = 100 they are
        // 0, 0, 255.
        picture.sample = [](std::uint32_t x, std::uint32_t, std::uint16_t s) {
            return static_cast<std::uint16_t>((x < 60) == (s == 0) ? 255 : 0) * (s == 1 ? 0 : 1);
        };
        return test::tiffPicture(picture);
    }

    // The picture is held as a function, so it is built when its case runs and not when the cases
    // are listed.
    struct SourceCase {
        std::string name;
        std::function<QByteArray()> bytes;
        Colour top; // the mean colour of the print's upper half, in sRGB
        Colour bottom; // and of its lower half
        // In levels of 0 to 255, for each channel's mean: room for rounding and the loss of JPEG.
        // The cases that go through an ICC profile widen it to 3 or 4.
        double tolerance = 2;
    };

    // GoogleTest finds this through the argument's namespace and prints the case's name; without
    // it a failure would show the raw bytes of the struct.
    void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

    class PrintSourceTest : public testing::TestWithParam<SourceCase> { };

    // The X resolution a JPEG's EXIF block gives; 0 without one.
    double exifResolution(const QByteArray& jpeg)
    {
        // libexif takes the whole JPEG and looks for the EXIF segment itself. The result belongs
        // to this function until exif_data_unref, and its entries point into it, so the value is
        // worked out before the release.
        ExifData* exif = exif_data_new_from_data(
            reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned>(jpeg.size()));
        if (exif == nullptr)
            return 0;
        double resolution = 0;
        if (const ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_X_RESOLUTION)) {
            // The two numbers of the rational are stored in the byte order of the block, which has
            // to be passed along. A denominator of 0 counts as no resolution.
            const ExifRational value = exif_get_rational(entry->data, exif_data_get_byte_order(exif));
            resolution
                = value.denominator == 0 ? 0 : static_cast<double>(value.numerator) / value.denominator;
        }
        exif_data_unref(exif);
        return resolution;
    }

    // Through the export, as the operator runs it: the probe gives the orientation, the print
    // is 2.54 × 5.08 cm at 100 ppi, exactly 100 × 200 pixels, portrait as every picture here
    // shows.
    TEST_P(PrintSourceTest, BecomesAPrintOfTheExactPixelsUprightInSrgb)
    {
        const SourceCase& c = GetParam();
        QTemporaryDir source;
        QTemporaryDir dest;
        // The file name has no extension, so it gives no hint of the picture's format.
        const QString path = source.filePath(QStringLiteral("picture"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes());
        // Closing writes out what QFile still buffers; the export opens the file by its path and
        // would otherwise find it short or empty.
        file.close();
        const SizeEntry size { QStringLiteral("长"), 2.54F, 5.08F, 1.0F };
        OrderItem item { QStringLiteral("picture"), path, size.name, {}, {}, {}, {} };
        PrintExportOptions options;
        options.ppi = 100;
        // The pictures show 2 : 3 and the print is 1 : 2, so the shape has to change too, not just
        // the number of pixels.
        const PrintExportReport report
            = exportPrints({ { item, size, PrintFit::Crop, {} } }, dest.path(), options);
        // Nothing below makes sense without a print, so this one is fatal. Its message takes the
        // first failure's reason, if there is one.
        ASSERT_EQ(report.converted, 1)
            << (report.copy.copy.failures.empty() ? std::string()
                                                  : report.copy.copy.failures[0].reason.toStdString());
        EXPECT_TRUE(report.allProven()) << report.proofMessage().toStdString();

        // The print lies in a folder named after the size, and .jpg is added to the order's name.
        const QByteArray print = readFile(dest.filePath(QStringLiteral("长/picture.jpg")));
        EXPECT_EQ(test::iccProfileOf(print), srgbPrintProfile()) << "tagged sRGB as a JPEG's print is";
        EXPECT_EQ(exifResolution(print), 100.0) << "the ppi in EXIF as in JFIF";
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> rgb = test::decodeRgb(print, width, height);
        // Fatal, because the rectangles below are indexed without a check and need the full 100 ×
        // 200 pixels.
        ASSERT_EQ(QSize(width, height), QSize(100, 200));
        // Rows 10 to 89 and 110 to 189 stay ten pixels away from the print's edges and from the
        // middle at row 100, where resampling and JPEG mix the two halves' colours.
        const Colour top = meanColour(rgb, width, { 10, 10, 80, 80 });
        const Colour bottom = meanColour(rgb, width, { 10, 110, 80, 80 });
        for (std::size_t ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(top[ch], c.top[ch], c.tolerance) << "top, channel " << ch;
            EXPECT_NEAR(bottom[ch], c.bottom[ch], c.tolerance) << "bottom, channel " << ch;
        }
    }

    // The cases with orientations 6 and 8 expect the two colours in opposite order, so turning the
    // wrong way fails both, and not turning at all leaves each half of the print a mixture of red
    // and blue.
    INSTANTIATE_TEST_SUITE_P(Formats, PrintSourceTest,
        testing::Values(
            SourceCase { "tiff_rgb_of_16_bits",
                [] {
                    return test::tiffPicture(uniformTiff(PHOTOMETRIC_RGB, 3, 16, [](std::uint16_t s) {
                        // Sixteen bits come down to eight by their high byte: 0xC000 gives 192,
                        // 0x4000 gives 64 and 0x2000 gives 32.
                        return static_cast<std::uint16_t>(s == 0 ? 0xC000 : s == 1 ? 0x4000 : 0x2000);
                    }));
                },
                { 192, 64, 32 }, { 192, 64, 32 } },
            SourceCase { "tiff_cmyk_through_its_profile",
                [] {
                    // In a separated TIFF 0 is no ink and 255 full ink, so C is written as 51 and
                    // M as 153.
                    test::TiffPicture picture = uniformTiff(PHOTOMETRIC_SEPARATED, 4, 8, [](std::uint16_t s) {
                        return static_cast<std::uint16_t>(std::lround(255 * INK[s]));
                    });
                    picture.iccProfile = test::squaredCmykProfile();
                    return test::tiffPicture(picture);
                },
                squaredInk(), squaredInk(), 4 },
            SourceCase { "tiff_turned_by_its_orientation_tag", [] { return halvesTiff(6); }, { 255, 0, 0 },
                { 0, 0, 255 } },
            SourceCase { "tiff_turned_by_its_orientation_tag_the_other_way", [] { return halvesTiff(8); },
                { 0, 0, 255 }, { 255, 0, 0 } },
            SourceCase { "png_grey",
                [] {
                    // The single grey channel must reach all three of the print's channels, and
                    // the dark upper half shows a picture turned upside down.
                    return test::writePng({ .width = 80,
                        .height = 120,
                        .colours = test::PngColours::Gray,
                        .sample
                        = [](int, int y, int) { return static_cast<std::uint16_t>(y < 60 ? 40 : 200); } });
                },
                { 40, 40, 40 }, { 200, 200, 200 } },
            SourceCase { "png_in_adobe_rgb_through_its_profile",
                [] {
                    return test::writePng({ .width = 80,
                        .height = 120,
                        .iccProfile = test::adobeRgbProfile(),
                        .sample = [](int, int, int s) {
                            // These numbers are meant in the space of the attached profile. Copied
                            // unconverted they would be 150, 100 and 60 in the print, which is not
                            // the colour expected.
                            return static_cast<std::uint16_t>(s == 0 ? 150 : s == 1 ? 100 : 60);
                        } });
                },
                test::adobeInSrgb(), test::adobeInSrgb(), 3 },
            SourceCase { "png_rgb_of_16_bits_with_alpha_on_white",
                [] {
                    return test::writePng({ .width = 80,
                        .height = 120,
                        .colours = test::PngColours::Rgba,
                        .bitDepth = 16,
                        .sample = [](int, int y, int s) {
                            // The whole picture is red, fully transparent above row 60 and opaque
                            // below. Blended on white the upper half becomes white; with alpha
                            // merely dropped it would be red like the lower one.
                            return static_cast<std::uint16_t>(s == 3 ? (y < 60 ? 0 : 65535)
                                    : s == 0                         ? 65535
                                                                     : 0);
                        } });
                },
                { 255, 255, 255 }, { 255, 0, 0 } }),
        caseName<SourceCase>);

    TEST(PrintSource, ADamagedPictureIsNamedWithItsReasonAndTheRestExported)
    {
        QTemporaryDir source;
        QTemporaryDir dest;
        const SizeEntry size { QStringLiteral("长"), 2.54F, 5.08F, 1.0F };
        // Writes a source file and returns its order. The QFile closes as the lambda returns,
        // before the export reads the file. It uses EXPECT because a fatal assertion cannot stand
        // in a function that returns a value.
        const auto order = [&](const QString& name, const QByteArray& bytes) {
            QFile file(source.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            return PrintOrder { { name, file.fileName(), size.name, {}, {}, {}, {} }, size, PrintFit::Crop,
                {} };
        };
        const QByteArray whole = halvesTiff(6);
        PrintExportOptions options;
        options.ppi = 100;
        const PrintExportReport report = exportPrints(
            { order(QStringLiteral("good.tif"), whole),
                order(QStringLiteral("cut.tif"), whole.left(whole.size() / 2)),
                order(QStringLiteral("good.png"),
                    test::writePng({ .width = 80, .height = 120, .colours = test::PngColours::Gray })) },
            dest.path(), options);
        // The proof concerns the prints that were made: allProven() is expected to hold beside one
        // failed picture.
        EXPECT_EQ(report.converted, 2);
        EXPECT_TRUE(report.allProven()) << report.proofMessage().toStdString();
        ASSERT_EQ(report.copy.copy.failures.size(), 1U);
        EXPECT_EQ(report.copy.copy.failures[0].name, QStringLiteral("cut.tif"));
        EXPECT_EQ(report.copy.copy.failures[0].reason, QStringLiteral("无法解码图片"));
        // Each is named as the JPEG it now is; the second good.jpg, of other content, is numbered.
        EXPECT_EQ(QDir(dest.filePath(QStringLiteral("长"))).entryList(QDir::Files),
            QStringList({ "good (2).jpg", "good.jpg" }));
    }

    // One entry of a little-endian TIFF directory, its value as stored (laid out after the
    // directory when longer than 4 bytes).
    struct TiffEntry {
        std::uint16_t tag = 0;
        std::uint16_t type = 0; // 2 ASCII, 3 SHORT, 4 LONG
        // Counts values, not bytes: one LONG is 1, while a text counts its characters and the
        // closing NUL.
        std::uint32_t count = 0;
        QByteArray value;
    };

    // TIFF text ends with a NUL that belongs to the count, so "Model X1" becomes 9 bytes with
    // count 9.
    TiffEntry text(std::uint16_t tag, const char* value)
    {
        const QByteArray bytes = QByteArray(value) + '\0';
        return { tag, 2, static_cast<std::uint32_t>(bytes.size()), bytes };
    }

    // Writes a LONG whatever the tag. Four bytes fit into the entry itself, so changing such a
    // number never changes the directory's size.
    TiffEntry number(std::uint16_t tag, std::uint32_t value)
    {
        return { tag, 4, 1, test::ByteBuilder().le32(value).data() };
    }

    // Must agree with what appendDirectory writes, since tiffStructure derives its offsets from
    // it. The fixed part is a count of 2 bytes, 12 per entry and 4 for the next directory's
    // offset. TAKEN has two entries and one text of 20 bytes: 2 + 24 + 4 + 20 = 50.
    qsizetype directorySize(const std::vector<TiffEntry>& entries)
    {
        qsizetype size = 2 + 12 * static_cast<qsizetype>(entries.size()) + 4;
        // A value that fits into its entry adds nothing. A longer one is rounded up to an even
        // length, 9 bytes to 10, because TIFF wants values to begin at even offsets.
        for (const TiffEntry& entry : entries)
            size += entry.value.size() > 4 ? (entry.value.size() + 1) / 2 * 2 : 0;
        return size;
    }

    // Takes a copy of the entries, as TIFF requires them in ascending order of tags and callers
    // append theirs in another. Offsets are counted from the start of out, which must therefore be
    // the start of the TIFF structure.
    void appendDirectory(test::ByteBuilder& out, std::vector<TiffEntry> entries)
    {
        std::ranges::sort(entries, {}, &TiffEntry::tag);
        // Where the long values begin, just after the fixed part: five entries in a directory at
        // offset 8 give 8 + 2 + 60 + 4 = 74.
        auto value
            = static_cast<std::uint32_t>(out.size() + 2 + 12 * static_cast<qsizetype>(entries.size()) + 4);
        QByteArray values;
        out.le16(static_cast<std::uint16_t>(entries.size()));
        for (const TiffEntry& entry : entries) {
            out.le16(entry.tag).le16(entry.type).le32(entry.count);
            if (entry.value.size() <= 4) {
                out.bytes(entry.value.leftJustified(4, '\0'));
                continue;
            }
            // The offset must be written before the value is appended, while values.size() is
            // still the place where this value will start.
            out.le32(value + static_cast<std::uint32_t>(values.size()));
            values += entry.value.leftJustified((entry.value.size() + 1) / 2 * 2, '\0');
        }
        // The 0 says that no further directory follows; the EXIF directory is reached through its
        // pointer entry, not through this chain.
        out.le32(0).bytes(values);
    }

    // A little-endian TIFF structure: the first directory, pointing to an EXIF directory, then
    // pixels, at whose offset the entry StripOffsets (273) is when there is one.
    QByteArray tiffStructure(
        std::vector<TiffEntry> first, const std::vector<TiffEntry>& exif, const QByteArray& pixels)
    {
        // The pointer to the EXIF directory goes in with 0 first, because its 12 bytes count
        // towards the size from which its own value is worked out.
        first.push_back(number(34665, 0));
        // The header takes 8 bytes. With CAMERA and the pointer the first directory is 108 bytes
        // long, so the EXIF directory starts at 116, and with TAKEN's 50 bytes the pixels start at
        // 166.
        const auto exifAt = static_cast<std::uint32_t>(8 + directorySize(first));
        const auto pixelsAt = static_cast<std::uint32_t>(exifAt + directorySize(exif));
        for (TiffEntry& entry : first) {
            if (entry.tag == 34665)
                entry = number(34665, exifAt);
            if (entry.tag == 273)
                entry = number(273, pixelsAt);
        }
        test::ByteBuilder out;
        // II announces little-endian numbers, 42 marks a TIFF, and the first directory follows
        // directly at offset 8. The parts must then be appended in the order in which the offsets
        // were counted.
        out.ascii("II").le16(42).le32(8);
        appendDirectory(out, first);
        appendDirectory(out, exif);
        return out.bytes(pixels).data();
    }

    const std::vector<TiffEntry> CAMERA { text(271, "Maker & Co"), text(272, "Model X1"),
        text(306, "2026:05:04 10:11:12"), number(274, 6) }; // the orientation is not kept
    const std::vector<TiffEntry> TAKEN { text(36867, "2026:05:04 09:08:07"), number(37386, 5) };

    // A grey TIFF of 80 × 120 in one strip with the camera fields.
    QByteArray cameraTiff()
    {
        // An uncompressed picture of 8 bits with black as 0, in one strip of 9600 bytes. The
        // strip's offset is given as 0 here and filled in by tiffStructure.
        std::vector<TiffEntry> first { number(256, 80), number(257, 120), number(258, 8), number(259, 1),
            number(262, 1), number(273, 0), number(277, 1), number(278, 120), number(279, 80 * 120) };
        first.insert(first.end(), CAMERA.begin(), CAMERA.end());
        return tiffStructure(first, TAKEN, QByteArray(80 * 120, '\x80'));
    }

    // A PNG whose eXIf chunk holds the same fields, placed before its pixels.
    QByteArray cameraPng()
    {
        QByteArray png = test::writePng({ .width = 80, .height = 120, .colours = test::PngColours::Gray });
        // A PNG's eXIf chunk holds the bare TIFF structure, its offsets counted from the
        // structure's own start. There are no pixels in it and no StripOffsets entry either.
        return png.insert(test::PNG_AFTER_HEADER, test::pngChunk("eXIf", tiffStructure(CAMERA, TAKEN, {})));
    }

    // The text of a tag in a JPEG's EXIF block; empty without one.
    QByteArray exifText(const QByteArray& jpeg, ExifIfd ifd, ExifTag tag)
    {
        ExifData* exif = exif_data_new_from_data(
            reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned>(jpeg.size()));
        if (exif == nullptr)
            return {};
        QByteArray value;
        // An entry of another type yields "not text", so that it fails a comparison differently
        // from a missing one. The bytes are copied, because the entry goes with exif_data_unref.
        if (const ExifEntry* entry = exif_content_get_entry(exif->ifd[ifd], tag); entry != nullptr)
            value = entry->format == EXIF_FORMAT_ASCII
                ? QByteArray(reinterpret_cast<const char*>(entry->data), static_cast<qsizetype>(entry->size))
                : QByteArray("not text");
        exif_data_unref(exif);
        // The stored text includes its closing NUL, which would make it unequal to the plain text
        // expected.
        while (value.endsWith('\0'))
            value.chop(1);
        return value;
    }

    struct CameraCase {
        std::string name;
        std::function<QByteArray()> bytes;
    };

    void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

    class PrintSourceCameraTest : public testing::TestWithParam<CameraCase> { };

    // A print keeps when and with what the picture was taken, as a JPEG's print does, beside
    // the ppi; the orientation is not kept, the print being upright.
    TEST_P(PrintSourceCameraTest, KeepsTheDateAndCameraFieldsOfTheSource)
    {
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("print.jpg"));
        const RenderOutcome outcome
            = renderPrintFromRows(GetParam().bytes(), 1, output, { { 40, 60 }, PrintFit::Crop, {}, 150, 90 });
        ASSERT_TRUE(outcome.ok()) << outcome.reason.toStdString();
        const QByteArray print = readFile(output);
        EXPECT_EQ(exifResolution(print), 150.0);
        EXPECT_EQ(exifText(print, EXIF_IFD_0, EXIF_TAG_MAKE), "Maker & Co");
        EXPECT_EQ(exifText(print, EXIF_IFD_0, EXIF_TAG_MODEL), "Model X1");
        EXPECT_EQ(exifText(print, EXIF_IFD_0, EXIF_TAG_DATE_TIME), "2026:05:04 10:11:12");
        EXPECT_EQ(exifText(print, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL), "2026:05:04 09:08:07");
        ExifData* exif = exif_data_new_from_data(
            reinterpret_cast<const unsigned char*>(print.constData()), static_cast<unsigned>(print.size()));
        // A missing EXIF block would also have no orientation, so the block must be there before
        // the absence of the tag means anything. A viewer following a kept tag would turn the
        // upright print once more.
        ASSERT_NE(exif, nullptr);
        EXPECT_EQ(exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION), nullptr);
        exif_data_unref(exif);
        int width = 0;
        int height = 0;
        EXPECT_FALSE(test::decodeRgb(print, width, height).empty());
        EXPECT_EQ(QSize(width, height), QSize(40, 60)) << "the pixels read as before";
    }

    INSTANTIATE_TEST_SUITE_P(Formats, PrintSourceCameraTest,
        testing::Values(CameraCase { "tiff_with_its_tags_and_exif_directory", cameraTiff },
            CameraCase { "png_with_an_exif_chunk", cameraPng }),
        caseName<CameraCase>);

    // An EXIF block that cannot be kept leaves the print and the ppi: a PNG's eXIf too large
    // for a JPEG's APP1 segment, a TIFF's EXIF directory past the end of the file (its first
    // directory's fields still kept).
    TEST(PrintSource, AnExifThatCannotBeReadLeavesThePrintAndItsPpi)
    {
        QTemporaryDir dir;
        // The two calls write to the same path; each result is read into memory before the next
        // print replaces it.
        const auto print = [&](const QByteArray& bytes) {
            const QString output = dir.filePath(QStringLiteral("print.jpg"));
            const RenderOutcome outcome
                = renderPrintFromRows(bytes, 1, output, { { 40, 60 }, PrintFit::Crop, {}, 150, 90 });
            EXPECT_TRUE(outcome.ok()) << outcome.reason.toStdString();
            return readFile(output);
        };
        QByteArray png = test::writePng({ .width = 80, .height = 120, .colours = test::PngColours::Gray });
        // The 70000 bytes of padding bring the structure to 70166 bytes, while the 16-bit length
        // of a JPEG segment ends at 65535.
        png.insert(test::PNG_AFTER_HEADER,
            test::pngChunk("eXIf", tiffStructure(CAMERA, TAKEN, QByteArray(70000, '\0'))));
        const QByteArray fromPng = print(png);
        EXPECT_EQ(exifResolution(fromPng), 150.0);
        EXPECT_EQ(exifText(fromPng, EXIF_IFD_0, EXIF_TAG_MAKE), QByteArray());

        QByteArray tiff = cameraTiff();
        // The pointer entry's first 8 bytes in little-endian order: tag 34665 (0x8769), type 4 and
        // count 1. The length is given because the pattern contains NULs; indexOf returns −1 when
        // it is not found.
        const qsizetype pointer = tiff.indexOf(QByteArray("\x69\x87\x04\x00\x01\x00\x00\x00", 8));
        ASSERT_GT(pointer, 0);
        // The offset sits 8 bytes into the entry. Four bytes replace four, so all the other
        // offsets stay right, and the new one lies far beyond this file of about 10 KB.
        tiff.replace(pointer + 8, 4, test::ByteBuilder().le32(0x7FFFFFF0).data());
        const QByteArray fromTiff = print(tiff);
        EXPECT_EQ(exifResolution(fromTiff), 150.0);
        EXPECT_EQ(exifText(fromTiff, EXIF_IFD_0, EXIF_TAG_MAKE), QByteArray("Maker & Co"));
        EXPECT_EQ(exifText(fromTiff, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL), QByteArray());
    }

    // The command line installs no whole-picture decoder: a WebP makes no print file there.
    TEST(PrintSource, AFormatReadWholeIsNotConvertedWithoutItsDecoder)
    {
        // Only the first 16 bytes of a WebP, enough to tell the format but holding no picture. The
        // length is explicit because of the NULs in the size field.
        const RenderOutcome outcome = renderPrintFromRows(QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), 1,
            QStringLiteral("unused.jpg"), { { 20, 10 }, PrintFit::Crop, {}, 100, 90 });
        EXPECT_EQ(outcome.reason, QStringLiteral("只能从 JPEG、PNG 和 TIFF 图片导出冲印文件"));
    }

} // namespace

} // namespace cmcheck
