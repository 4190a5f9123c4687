/*
 * Writes pictures built in memory to temporary files and checks what the decoder makes of them:
 * the size, where the colours land and the outcome it reports. Builder functions wrap a
 * two-coloured picture, or just a header that claims a huge one, in a format's own metadata.
 * Tables of cases hold the builders, and one parameterised test per table writes the bytes, closes
 * the file, decodes it by path and compares. Size is checked before colour, since the sample
 * points depend on it. The last tests need files that bytes alone do not describe, a sparse one
 * and a named pipe.
 */
#include "heiffixtures.h"
#include "hostilefixtures.h"
#include "jpegfixtures.h"
#include "pngfixtures.h"
#include "preview/picturedecoder.h"
#include "probeprinter.h"
#include "psdfixtures.h"
#include "tifffixtures.h"
#include "webpfixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace cmcheck {

namespace {

    using test::exifBlock;
    using test::ExifFields;

    // A picture whose top left quarter is red and the rest blue, so a turn shows where it went.
    QImage quarters(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // Halves are whole numbers: in 64 × 32 the red covers columns 0 to 31 and rows 0 to 15.
        // One red quarter out of four tells every turn apart, which a half-and-half picture would
        // not.
        for (int y = 0; y < size.height() / 2; ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        return image;
    }

    // A failed write marks the test as failed but does not stop it, so the caller still gets
    // whatever bytes were written, possibly none.
    QByteArray encoded(const QImage& image, const char* format,
        QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
    {
        QByteArray bytes;
        // The buffer writes straight into bytes, so bytes must be declared first and outlive it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // Full quality keeps lossy formats close enough to pure red and blue for isRed() and
        // isBlue().
        writer.setQuality(100);
        writer.setTransformation(turn);
        EXPECT_TRUE(writer.write(image)) << format;
        return bytes;
    }

    // Orientation 6 means the stored picture has to be turned a quarter to the right to be seen
    // upright. PNG and WebP chunks take the bare block, hence no prefix here; jpegWithExif()
    // switches it on for itself.
    const ExifFields TURNED_RIGHT { .orientation = 6, .withPrefix = false };

    // A JPEG with fields as its EXIF block, in an APP1 segment right after the start of image.
    QByteArray jpegWithExif(QByteArray bytes, ExifFields fields)
    {
        // An APP1 segment is only taken as EXIF when the prefix leads it. fields is a copy, so the
        // shared constant keeps its own setting.
        fields.withPrefix = true;
        const QByteArray exif = exifBlock(fields);
        QByteArray segment("\xFF\xE1", 2);
        // The length is big-endian and counts its own two bytes but not the marker: a block of 300
        // bytes gives 302, stored as 01 2E. It has 16 bits, so the block may hold at most 65533
        // bytes, thumbnail included.
        segment.append(static_cast<char>((exif.size() + 2) >> 8))
            .append(static_cast<char>((exif.size() + 2) & 0xFF));
        // Offset 2 is just past the two-byte start marker; the encoder's own segments follow
        // unchanged.
        return bytes.insert(2, segment + exif);
    }

    // size is the size as stored, so { 64, 32 } is expected to be shown as 32 × 64.
    QByteArray jpegTurnedRight(QSize size)
    {
        return jpegWithExif(encoded(quarters(size), "jpeg"), TURNED_RIGHT);
    }

    QByteArray pngTurnedRight()
    {
        // Inserting a whole chunk leaves the chunks that Qt wrote as they were, so their checksums
        // still hold.
        return encoded(quarters({ 64, 32 }), "png")
            .insert(test::PNG_AFTER_HEADER, test::pngChunk("eXIf", exifBlock(TURNED_RIGHT)));
    }

    QByteArray webpTurnedRight()
    {
        // The simple file's first 12 bytes, RIFF, the length and WEBP, are dropped because
        // riffWebp() wraps the chunks anew. In the extended layout VP8X has to come first and
        // announce the EXIF chunk, which follows the image data.
        const QByteArray simple = encoded(quarters({ 64, 32 }), "webp");
        return test::riffWebp(test::webpChunk("VP8X", test::vp8xPayload(test::VP8X_EXIF, 64, 32))
            + simple.mid(12) + test::webpChunk("EXIF", exifBlock(TURNED_RIGHT)));
    }

    // The planes of quarters(64 × 32) as a Photoshop composite: raw, or each row PackBits-coded.
    QByteArray psd(std::uint16_t compression)
    {
        const QImage image = quarters({ 64, 32 });
        QByteArray counts;
        QByteArray data;
        // The composite is planar: all rows of red, then all of green, then all of blue.
        for (int channel = 0; channel < 3; ++channel) {
            for (int y = 0; y < image.height(); ++y) {
                QByteArray row;
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    row.append(static_cast<char>(channel == 0 ? qRed(pixel)
                            : channel == 1                    ? qGreen(pixel)
                                                              : qBlue(pixel)));
                }
                // A PackBits header byte n from 0 to 127 means that n + 1 literal bytes follow, so
                // 31 announces 32. Each row of 64 bytes thus grows to 66.
                if (compression == 1) {
                    // Two literal runs of 32 bytes each.
                    row = QByteArray(1, 31) + row.left(32) + QByteArray(1, 31) + row.mid(32);
                    // Row lengths are 16-bit big-endian. 66 fits the low byte, so the high one is
                    // zero; a wider picture could need both.
                    counts.append('\0').append(static_cast<char>(row.size()));
                }
                data += row;
            }
        }
        test::PsdFixture fixture;
        fixture.width = 64;
        fixture.height = 32;
        fixture.compression = compression;
        // The lengths of all rows of all planes stand together ahead of the data. For raw data
        // counts is empty and the planes start at once.
        fixture.imageData = counts + data;
        return test::makePsd(fixture);
    }

    struct DecodeCase {
        std::string name;
        // Held as a function so that the picture is built when its test runs, not while the cases
        // are being registered.
        std::function<QByteArray()> bytes;
        QSize expected; // 0 × 0: the picture cannot be decoded
        bool turned = true; // the red quarter is expected at the top right
        bool coloured = true; // the picture is quarters(), so its colours can be checked
    };

    // GoogleTest finds this overload by the argument's type and prints the name in place of a dump
    // of the struct's bytes.
    void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

    class PictureDecoderTest : public testing::TestWithParam<DecodeCase> { };

    // The gap between 80 and 180 absorbs coding loss yet rejects blends: a border pixel of about
    // (128, 0, 127) is neither red nor blue. Green is not looked at.
    bool isRed(QRgb pixel) { return qRed(pixel) > 180 && qBlue(pixel) < 80; }
    bool isBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 80; }

    TEST_P(PictureDecoderTest, DecodesThePictureAsSeenWithinTheThumbnailBound)
    {
        const DecodeCase& c = GetParam();
        CMCHECK_FIXTURE_OR_SKIP(bytes, c.bytes());
        QTemporaryDir dir;
        // The name has no suffix, so the format can only be told from the content.
        QFile file(dir.filePath(QStringLiteral("picture")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the buffered bytes; the decoder opens the file anew by its path and
        // would otherwise find it incomplete.
        file.close();

        const QImage image = decodePicture(file.fileName(), { 256, 256 }).image;
        // A null image has the size 0 × 0, so this one check also covers the cases that must fail.
        // It ends the test on a mismatch, before pixels are read from a picture of the wrong
        // shape.
        ASSERT_EQ(image.size(), c.expected);
        if (image.isNull() || !c.coloured)
            return;
        // Takes fractions of the picture, so the same points serve every size: (0.75, 0.125) in 32
        // × 64 is pixel (24, 8).
        const auto at = [&image](double x, double y) {
            return image.pixel(static_cast<int>(x * image.width()), static_cast<int>(y * image.height()));
        };
        // In 32 × 64 the red quarter spans columns 16 to 31 and rows 0 to 31. A turn to the left
        // would put it at the bottom left instead, and the first check would fail.
        if (c.turned) { // turned a quarter to the right: the top left quarter is now top right
            EXPECT_TRUE(isRed(at(0.75, 0.125)));
            EXPECT_TRUE(isBlue(at(0.25, 0.125)));
            EXPECT_TRUE(isBlue(at(0.75, 0.75)));
        } else {
            EXPECT_TRUE(isRed(at(0.25, 0.25)));
            EXPECT_TRUE(isBlue(at(0.75, 0.25)));
            EXPECT_TRUE(isBlue(at(0.25, 0.75)));
        }
    }

    INSTANTIATE_TEST_SUITE_P(Formats, PictureDecoderTest,
        testing::Values(DecodeCase { "JpegWithOrientation6",
                            [] {
                                return jpegTurnedRight({ 64, 32 });
                            },
                            { 32, 64 } },
            DecodeCase { "LargeJpegIsScaledToTheLongestSide",
                [] {
                    // Turned, this is 2000 × 4000; fitting the height to 256 divides both sides by
                    // 15.625 and gives 128 × 256.
                    return jpegTurnedRight({ 4000, 2000 });
                },
                { 128, 256 } },
            DecodeCase { "PngWithOrientation6", pngTurnedRight, { 32, 64 } },
            DecodeCase { "TiffWithOrientation6",
                [] {
                    // The turn is passed to Qt's writer here, where the JPEG, PNG and WebP
                    // builders add an EXIF block by hand.
                    return encoded(quarters({ 64, 32 }), "tiff", QImageIOHandler::TransformationRotate90);
                },
                { 32, 64 } },
            DecodeCase { "WebpWithOrientation6", webpTurnedRight, { 32, 64 } },
            DecodeCase { "HeicTurnedByItsOwnRotation",
                [] { return test::heifPicture({ .width = 64, .height = 32, .orientation = 6 }); }, { 32, 64 },
                true, false },
            DecodeCase { "PsdRawComposite", [] { return psd(0); }, { 64, 32 }, false },
            DecodeCase { "PsdPackBitsComposite", [] { return psd(1); }, { 64, 32 }, false },
            DecodeCase { "TextFileIsNoPicture", [] { return QByteArray("no picture at all"); }, { 0, 0 } },
            DecodeCase { "DamagedJpegCannotBeDecoded",
                [] { return QByteArray("\xFF\xD8\xFF\xE0 damaged", 12); }, { 0, 0 } }),
        caseName<DecodeCase>);

    struct EmbeddedCase {
        std::string name;
        std::function<QByteArray()> bytes;
        QSize expected; // 0 × 0: no embedded preview
    };

    void PrintTo(const EmbeddedCase& c, std::ostream* os) { *os << c.name; }

    class EmbeddedPreviewTest : public testing::TestWithParam<EmbeddedCase> { };

    // A camera JPEG: a picture of 640 × 320 that carries an EXIF thumbnail of 64 × 32.
    QByteArray cameraJpeg(ExifFields fields, const QByteArray& thumbnail)
    {
        // The picture and its thumbnail differ in size so that a mix-up shows: the main picture,
        // turned and fitted to 256, would be 128 × 256 where the first case expects 32 × 64.
        fields.thumbnail = thumbnail;
        return jpegWithExif(encoded(quarters({ 640, 320 }), "jpeg"), fields);
    }

    TEST_P(EmbeddedPreviewTest, DecodesTheExifThumbnailTurnedAsThePictureIs)
    {
        const EmbeddedCase& c = GetParam();
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("picture")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes());
        file.close();

        const DecodedPicture preview = decodeEmbeddedPreview(file.fileName(), { 256, 256 });
        ASSERT_EQ(preview.image.size(), c.expected);
        // Having no usable preview is reported as Unreadable, whether the thumbnail is absent or
        // damaged or the file is no JPEG.
        if (preview.image.isNull()) {
            EXPECT_EQ(preview.outcome, DecodeOutcome::Unreadable);
            return;
        }
        // Turned a quarter to the right: the red top left quarter is now at the top right.
        EXPECT_TRUE(isRed(preview.image.pixel(preview.image.width() * 3 / 4, preview.image.height() / 8)));
        // For 32 × 64 the two points are (24, 8) for red and (8, 8) for blue, on either side of
        // the middle column.
        EXPECT_TRUE(isBlue(preview.image.pixel(preview.image.width() / 4, preview.image.height() / 8)));
    }

    INSTANTIATE_TEST_SUITE_P(Jpeg, EmbeddedPreviewTest,
        testing::Values(EmbeddedCase { "ThumbnailTurnedByThePicturesOrientation",
                            [] {
                                // The thumbnail has no orientation of its own; the turn must come
                                // from the EXIF block that carries it.
                                return cameraJpeg(TURNED_RIGHT, encoded(quarters({ 64, 32 }), "jpeg"));
                            },
                            { 32, 64 } },
            EmbeddedCase { "ThumbnailLargerThanTheBoundIsFitted",
                [] {
                    return cameraJpeg(TURNED_RIGHT, encoded(quarters({ 1024, 512 }), "jpeg"));
                },
                { 128, 256 } },
            EmbeddedCase { "ExifWithoutThumbnail",
                [] {
                    // There is EXIF with an orientation but no thumbnail in it. The main picture
                    // would decode, yet it must not stand in for the preview.
                    return jpegTurnedRight({ 64, 32 });
                },
                { 0, 0 } },
            EmbeddedCase { "DamagedThumbnail",
                [] { return cameraJpeg(TURNED_RIGHT, QByteArray("\xFF\xD8\xFF\xE0 damaged", 12)); },
                { 0, 0 } },
            EmbeddedCase { "JpegWithoutExif",
                [] {
                    return encoded(quarters({ 64, 32 }), "jpeg");
                },
                { 0, 0 } },
            EmbeddedCase { "PngIsNoCameraJpeg", pngTurnedRight, { 0, 0 } }),
        caseName<EmbeddedCase>);

    TEST(PictureDecoder, FitsASizeToABoundWithoutEnlargingIt)
    {
        // 4000 × 256 / 6000 is 170.67, and the fraction is cut off, not rounded.
        EXPECT_EQ(fittedSize({ 6000, 4000 }, { 256, 256 }), QSize(256, 170));
        EXPECT_EQ(fittedSize({ 100, 50 }, { 256, 256 }), QSize(100, 50));
        // The short side would come to 0.03 of a pixel; it is held at 1, since a side of 0 would
        // leave no picture.
        EXPECT_EQ(fittedSize({ 10000, 1 }, { 256, 256 }), QSize(256, 1));
        // A size with an empty side gives the default QSize, which is invalid (-1 × -1) and not 0
        // × 0.
        EXPECT_EQ(fittedSize({ 0, 50 }, { 256, 256 }), QSize());
    }

    // ---- the decode budget: what a hostile file may not cost ----

    // A small progressive JPEG whose first scan is repeated count times (libjpeg warns of the
    // odd progression and goes on).
    QByteArray progressiveWithScans(int count)
    {
        test::JpegFixture fixture;
        fixture.width = 64;
        fixture.height = 64;
        fixture.progressive = true;
        const QByteArray bytes = test::writeJpeg(fixture);
        const qsizetype first = bytes.indexOf("\xFF\xDA");
        qsizetype end = first + 2;
        // Walks to the marker that ends the first scan. Inside coded data FF is followed by 00
        // when it is a plain data byte, or by D0 to D7 for a restart marker; neither ends the
        // scan.
        while (end + 1 < bytes.size()
            && !(bytes[end] == '\xFF' && bytes[end + 1] != 0
                && (bytes[end + 1] < '\xD0' || bytes[end + 1] > '\xD7')))
            ++end;
        const QByteArray scan = bytes.mid(first, end - first);
        // The copies go in front of the original, which stays with the rest of the file: a count
        // of 5 makes the first scan occur six times in a row.
        return bytes.left(first) + scan.repeated(count) + bytes.mid(first);
    }

    QByteArray hostile(const std::string& name)
    {
        for (const test::HostileFixture& fixture : test::hostileFixtures()) {
            if (fixture.name == name)
                return fixture.bytes();
        }
        // The function returns a value, so the fatal assertions cannot be used; the failure is
        // recorded and the test goes on with empty bytes.
        ADD_FAILURE() << "no hostile fixture " << name;
        return {};
    }

    // A PNG header of a square RGB picture of side pixels, with one empty block of pixel data.
    QByteArray pngClaiming(int side, int depth, bool interlaced)
    {
        QByteArray header;
        // Width and height are four bytes each, big-endian, with the upper two fixed at zero, so
        // side must stay below 65536. 20000 is written as 0, 0, 78, 32. The 2 after the depth is
        // the colour type for RGB.
        for (const int byte : { 0, 0, side >> 8, side & 0xFF, 0, 0, side >> 8, side & 0xFF, depth, 2, 0, 0,
                 interlaced ? 1 : 0 })
            header.append(static_cast<char>(byte));
        // The pixel data is just two bytes, so a verdict of TooLarge has to come from the numbers
        // in the header.
        return QByteArray("\x89PNG\r\n\x1A\n", 8) + test::pngChunk("IHDR", header)
            + test::pngChunk("IDAT", QByteArray("\x78\x9C", 2)) + test::pngChunk("IEND", {});
    }

    struct BudgetCase {
        std::string name;
        std::function<QByteArray()> bytes;
        // Left empty in the cases that do not test cancelling.
        DecodeCancelled cancelled;
        DecodeOutcome expected;
    };

    void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.name; }

    class DecodeBudgetTest : public testing::TestWithParam<BudgetCase> { };

    TEST_P(DecodeBudgetTest, StopsOrRefusesWithoutDecoding)
    {
        const BudgetCase& c = GetParam();
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("picture")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes());
        file.close();
        const DecodedPicture picture = decodePicture(file.fileName(), { 256, 256 }, c.cancelled);
        EXPECT_EQ(picture.outcome, c.expected);
        // An image must come with Decoded and with no other outcome; a refusal may not hand over a
        // partly filled picture.
        EXPECT_EQ(picture.image.isNull(), c.expected != DecodeOutcome::Decoded);
    }

    INSTANTIATE_TEST_SUITE_P(Hostile, DecodeBudgetTest,
        testing::Values(
            BudgetCase { "progressive_jpeg_of_50000_by_50000_in_a_few_bytes",
                [] { return test::progressiveJpegClaiming(50000, 50000); }, {}, DecodeOutcome::TooLarge },
            BudgetCase { "progressive_jpeg_whose_coefficients_pass_the_budget",
                [] { return test::progressiveJpegClaiming(15000, 15000); }, {}, DecodeOutcome::TooLarge },
            BudgetCase { "progressive_jpeg_of_a_few_scans_decodes", [] { return progressiveWithScans(5); },
                {}, DecodeOutcome::Decoded },
            BudgetCase { "progressive_jpeg_of_500_scans", [] { return progressiveWithScans(500); }, {},
                DecodeOutcome::TooLarge },
            BudgetCase { "heif_grid_whose_cells_all_name_one_tile",
                [] {
                    // 27 × 27 makes 729 cells, all naming entry 0, the single tile. The file stays
                    // small while a decoder would have to do the work of 729 tiles.
                    return test::heifGrid({ .rows = 27,
                        .columns = 27,
                        .width = 1728,
                        .height = 1728,
                        .tiles = 1,
                        .cells = std::vector<int>(729, 0) });
                },
                {}, DecodeOutcome::TooLarge },
            // Qt's readers would allocate what these declare: 600 MiB of TIFF tag values on
            // one small block, a PNG chunk of 1.8 GB that the probe does not measure.
            BudgetCase { "tiff_whose_tags_hold_600_mib_of_values",
                [] { return hostile("tiff_40_tags_of_15_MiB_on_one_block"); }, {}, DecodeOutcome::TooLarge },
            BudgetCase { "png_whose_exif_chunk_declares_1_8_gb",
                [] { return hostile("png_exif_chunk_declaring_1_8_GB"); }, {}, DecodeOutcome::Unreadable },
            BudgetCase { "png_claiming_20000_by_20000", [] { return pngClaiming(20000, 8, false); }, {},
                DecodeOutcome::TooLarge },
            // 10000 × 10000 of 16-bit RGB passes no pixel limit, but Adam7 needs it held whole.
            BudgetCase { "interlaced_png_too_large_to_hold_whole",
                [] { return pngClaiming(10000, 16, true); }, {}, DecodeOutcome::TooLarge },
            BudgetCase { "tiff_claiming_20000_by_20000",
                [] {
                    test::HandMadeTiff tiff;
                    // 20000 × 20000 is 400 million pixels, claimed by the tags alone.
                    tiff.fields = test::imageFields(20000, 20000, test::Photometric::RGB, 8, 3, 8);
                    return test::handMadeTiff(tiff);
                },
                {}, DecodeOutcome::TooLarge },
            BudgetCase { "png_cut_short_in_its_pixels",
                [] { return test::writePng({ .width = 300, .height = 200 }).chopped(400); }, {},
                DecodeOutcome::Unreadable },
            BudgetCase { "tiff_cut_short_in_its_pixels",
                [] { return test::tiffPicture({ .width = 300, .height = 200 }).left(2000); }, {},
                DecodeOutcome::Unreadable },
            BudgetCase { "cancelled_png", [] { return test::writePng({ .width = 300, .height = 200 }); },
                [] { return true; }, DecodeOutcome::Cancelled },
            BudgetCase { "cancelled_tiff", [] { return test::tiffPicture({ .width = 300, .height = 200 }); },
                [] { return true; }, DecodeOutcome::Cancelled },
            BudgetCase { "cancelled_jpeg",
                [] {
                    // The callback says yes from the first call, so a decoder that did not ask it
                    // would return Decoded and fail the case.
                    return jpegTurnedRight({ 640, 320 });
                },
                [] { return true; }, DecodeOutcome::Cancelled },
            BudgetCase {
                "cancelled_psd", [] { return psd(0); }, [] { return true; }, DecodeOutcome::Cancelled }),
        caseName<BudgetCase>);

    // Qt's WebP reader reads the whole file first: 1.5 GB of it here, behind a chunk that
    // declares 4 GB.
    TEST(DecodeBudget, AWebpLargerThanQtMayReadWholeIsTooLargeToPreview)
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("huge.webp")));
        for (const test::HostileFixture& fixture : test::hostileFixtures()) {
            if (fixture.name != "webp_exif_chunk_declaring_4_GB")
                continue;
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(fixture.bytes());
            // Stretches the file to its full size without writing the added bytes here, which
            // keeps the test quick.
            ASSERT_TRUE(file.resize(fixture.sparseSize));
            file.close();
        }
        // The file only exists if the loop found its fixture, so a renamed fixture fails here and
        // not with a puzzling outcome below.
        ASSERT_TRUE(file.exists());
        EXPECT_EQ(decodePicture(file.fileName(), { 256, 256 }).outcome, DecodeOutcome::TooLarge);
    }

#ifndef _WIN32
    TEST(DecodeBudget, AFifoIsNeitherWaitedOnNorRead)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fifo.jpg"));
        // Opening a FIFO for reading normally blocks until someone opens it for writing, which
        // nobody does here: a decoder that simply opened it would hang the test. Mode 0600 lets
        // the owner read it, so the refusal is not down to permissions.
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        EXPECT_EQ(decodePicture(path, { 256, 256 }).outcome, DecodeOutcome::Unreadable);
    }
#endif

} // namespace

} // namespace cmcheck
