/*
 * Checks the print code from its arithmetic up to whole exports. The geometry tests are tables: a
 * case struct holds inputs and hand-worked results, and a parameterised test runs once per row.
 * The render tests write a JPEG in memory with a fixture, pass it through renderPrint to a file,
 * then decode that file and hold its colours against values worked out apart from the renderer.
 * The export tests put pictures in one temporary folder, run exportPrints into another, and check
 * both the report and the files on disk. Temporary folders belong to a test or its fixture object,
 * so tests share no files.
 */
#include "casename.h"
#include "measure/pictureprobe.h"
#include "printfixtures.h"
#include "printing/printexport.h"
#include "printing/printgeometry.h"
#include "printing/printrender.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stop_token>

#include <gtest/gtest.h>
#include <lcms2.h>
#include <libexif/exif-data.h>

namespace cmcheck {
namespace {

    using test::PrintFixture;
    using test::Samples;

    // The print's pixels: sizes × ppi × the way the picture lies.
    struct PixelsCase {
        // Shown by PrintTo, and caseName takes the case to name the test. GoogleTest wants test
        // names unique within a suite and made of letters, digits and underscores, so new rows
        // should keep to that.
        std::string name;
        float widthCm;
        float heightCm;
        int ppi;
        // Its proportions alone matter here: they decide whether the two sides of the size are
        // swapped. A square picture swaps nothing.
        QSize picture;
        // The empty value {} is QSize(), whose sides are -1 and not 0, so the row without a size
        // expects exactly an invalid size and would fail on 0 × 0.
        QSize pixels;
    };
    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // the case type. Without it a failing row would be printed as raw bytes.
    void PrintTo(const PixelsCase& c, std::ostream* os) { *os << c.name; }

    class PrintPixels : public testing::TestWithParam<PixelsCase> { };

    TEST_P(PrintPixels, RoundsEachSideAndTurnsToThePicture)
    {
        const PixelsCase& c = GetParam();
        // QSize compares both sides exactly, so a result one pixel off fails. There is no
        // tolerance because the size in pixels is what the lab's size is later read back from.
        EXPECT_EQ(printPixels(c.widthCm, c.heightCm, c.ppi, c.picture), c.pixels);
    }

    // Each side is rounded on its own, after cm × ppi ÷ 2.54. The rows at a half come in a pair:
    // 1.2827 cm gives 51, while 1.2826 × 100 ÷ 2.54 = 50.496 gives 50, so neither plain truncation
    // nor rounding up passes both.
    INSTANTIATE_TEST_SUITE_P(Printing, PrintPixels,
        testing::Values(
            // 15.2 × 300 ÷ 2.54 = 1795.28, 10.2 × 300 ÷ 2.54 = 1204.72.
            PixelsCase { "six_inch_at_300_ppi_on_a_landscape_picture", 15.2F, 10.2F, 300, { 6000, 4000 },
                { 1795, 1205 } },
            PixelsCase {
                "six_inch_turned_for_a_portrait_picture", 15.2F, 10.2F, 300, { 4000, 6000 }, { 1205, 1795 } },
            PixelsCase { "a_portrait_size_turned_for_a_landscape_picture", 10.2F, 15.2F, 300, { 6000, 4000 },
                { 1795, 1205 } },
            PixelsCase { "a_square_picture_takes_the_size_as_given", 10.2F, 15.2F, 300, { 3000, 3000 },
                { 1205, 1795 } },
            // 12.7 cm is 5 inches exactly.
            PixelsCase { "whole_inches_at_another_ppi", 12.7F, 17.78F, 254, { 10, 20 }, { 1270, 1778 } },
            // 1.2827 × 100 ÷ 2.54 = 50.5 exactly, though 1.2827 is no float: the decimal counts.
            PixelsCase { "an_exact_half_rounds_up", 1.2827F, 1.27F, 100, { 30, 20 }, { 51, 50 } },
            PixelsCase { "just_below_a_half_rounds_down", 1.2826F, 1.27F, 100, { 30, 20 }, { 50, 50 } },
            PixelsCase { "no_size_gives_no_pixels", 0.0F, 10.2F, 300, { 30, 20 }, {} }),
        caseName<PixelsCase>);

    // Crop and pad on an upright picture.
    struct FrameCase {
        std::string name;
        QSize picture;
        QSize target;
        PrintFit fit;
        // A share of the spare room on each axis: 0 is the left or top edge, 1 the right or
        // bottom. With 6000 - 5000 = 1000 pixels to spare, 0.5 starts the crop at 500. The default
        // {} is centred.
        CropPosition position;
        // The part used, in pixels of the upright picture.
        QRect source;
        // Where that part lands, in pixels of the print. A crop covers the whole target; a pad
        // leaves the rest of it white.
        QRect placed;
    };
    void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

    class PrintFrames : public testing::TestWithParam<FrameCase> { };

    TEST_P(PrintFrames, KeepTheSizesProportionsInsideThePicture)
    {
        const FrameCase& c = GetParam();
        // The two rectangles must be read together: one scales onto the other, so their
        // proportions have to match or the picture would be stretched.
        const PrintFrame frame = printFrame(c.picture, c.target, c.fit, c.position);
        EXPECT_EQ(frame.source, c.source);
        EXPECT_EQ(frame.placed, c.placed);
    }

    // The pad rows work the other way from the crops: the source stays whole and the placed part
    // shrinks. 6000 × 4000 on 1500 × 1200 is scaled by 1/4 to 1500 × 1000, and the 200 spare rows
    // are halved, so it starts at row 100. 4000 × 6000 on 1200 × 1200 is scaled by 1/5 to 800 ×
    // 1200, with 400 ÷ 2 = 200 columns at each side.
    INSTANTIATE_TEST_SUITE_P(Printing, PrintFrames,
        testing::Values(
            // 3:2 picture on a 5:4 print: full height, 5000 of 6000 wide.
            FrameCase { "a_wider_picture_loses_its_sides_centred", { 6000, 4000 }, { 1500, 1200 },
                PrintFit::Crop, {}, { 500, 0, 5000, 4000 }, { 0, 0, 1500, 1200 } },
            FrameCase { "a_taller_picture_loses_top_and_bottom", { 4000, 6000 }, { 1000, 1000 },
                PrintFit::Crop, {}, { 0, 1000, 4000, 4000 }, { 0, 0, 1000, 1000 } },
            FrameCase { "a_moved_crop_goes_to_the_left_edge", { 6000, 4000 }, { 1500, 1200 }, PrintFit::Crop,
                { 0.0, 0.5 }, { 0, 0, 5000, 4000 }, { 0, 0, 1500, 1200 } },
            FrameCase { "a_crop_moved_beyond_the_edge_is_clamped", { 6000, 4000 }, { 1500, 1200 },
                PrintFit::Crop, { 7.0, -3.0 }, { 1000, 0, 5000, 4000 }, { 0, 0, 1500, 1200 } },
            FrameCase { "same_proportions_keep_the_whole_picture", { 3000, 2000 }, { 1500, 1000 },
                PrintFit::Crop, { 0.0, 1.0 }, { 0, 0, 3000, 2000 }, { 0, 0, 1500, 1000 } },
            FrameCase { "pad_puts_a_wider_picture_on_white_above_and_below", { 6000, 4000 }, { 1500, 1200 },
                PrintFit::Pad, {}, { 0, 0, 6000, 4000 }, { 0, 100, 1500, 1000 } },
            FrameCase { "pad_puts_a_taller_picture_on_white_at_the_sides", { 4000, 6000 }, { 1200, 1200 },
                PrintFit::Pad, {}, { 0, 0, 4000, 6000 }, { 200, 0, 800, 1200 } }),
        caseName<FrameCase>);

    TEST(Orientation, StoredRectangleAndPixelAgreeForEveryTurn)
    {
        // The sides differ so that a turn which forgets to swap width and height, or mirrors along
        // the wrong axis, gives another rectangle.
        const QSize stored(6, 4);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QSize upright = uprightSize(stored, orientation);
            for (int v = 0; v < upright.height(); ++v) {
                for (int u = 0; u < upright.width(); ++u) {
                    const QPoint pixel = storedPixel({ u, v }, stored, orientation);
                    // A mirrored pixel lies at width - 1 - x, but a mirrored rectangle starts at
                    // width - x - its own width. The two agree for a 1 × 1 rectangle, and this
                    // catches a slip of one pixel in either. It holds the two functions against
                    // each other; PrintPlanes holds the turns against the EXIF definition.
                    EXPECT_EQ(storedRect(QRect(u, v, 1, 1), stored, orientation), QRect(pixel, QSize(1, 1)))
                        << "orientation " << orientation << " at " << u << ',' << v;
                }
            }
        }
    }

    TEST(DecodeShrink, ShrinksOnlyWhereTwiceTheTargetIsLeftAndKeepsThePartOnItsGrid)
    {
        // 6000 ÷ 8 = 750 still is more than twice 300.
        EXPECT_EQ(decodeShrink({ 6000, 4000 }, { 300, 200 }), 8);
        // Halving leaves 3000, exactly twice 1500, which is enough; a shrink by 4 would leave just
        // 1500.
        EXPECT_EQ(decodeShrink({ 6000, 4000 }, { 1500, 1000 }), 2);
        // Halving would leave 2980, less than 2 × 1795 = 3590, so the picture is decoded at full
        // size.
        EXPECT_EQ(decodeShrink({ 5960, 4000 }, { 1795, 1205 }), 1);
        // The left edge goes down from 147 to 146 and the top from 1 to 0, while the right edge at
        // 5856 and the bottom at 4000 are even already and stay. In the last case below, 5995 goes
        // down to 749 × 8 = 5992, and since 6001 columns hold 750 whole steps of 8, the part ends
        // at 6000, 8 wide.
        EXPECT_EQ(shrinkAligned({ 147, 1, 5709, 3999 }, 2, { 6000, 4000 }), QRect(146, 0, 5710, 4000));
        EXPECT_EQ(shrinkAligned({ 146, 0, 5710, 4000 }, 1, { 6000, 4000 }), QRect(146, 0, 5710, 4000));
        // Inside the whole shrunk pixels: a part at the far edge stays in the picture.
        EXPECT_EQ(shrinkAligned({ 5995, 0, 10, 10 }, 8, { 6001, 4000 }), QRect(5992, 0, 8, 8));
    }

    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        // A file that can't be opened reads as empty, so a missing output shows up in the caller's
        // comparison and not here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // ASSERT_TRUE can be used only in a function returning void, which is why nothing is
        // returned. A failure is recorded and leaves this helper, but the calling test runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The mean colour of the pixels in a rectangle of a decoded picture.
    std::array<double, 3> meanColour(const std::vector<std::uint8_t>& rgb, int width, QRect area)
    {
        // The braces set the three sums to zero; they are added to below. The area must lie inside
        // the picture and must not be empty, as neither is checked.
        std::array<double, 3> sum {};
        // QRect's bottom() and right() are the last row and column inside it, hence <= here and in
        // the loop below. With < the last row would be left out while the divisor still counted
        // it.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                for (std::size_t c = 0; c < 3; ++c)
                    sum[c] += rgb[static_cast<std::size_t>((y * width + x) * 3) + c];
            }
        }
        const double count = static_cast<double>(area.width()) * area.height();
        for (double& s : sum)
            s /= count;
        return sum;
    }

    class Render : public testing::Test {
    protected:
        // Declared before m_output, whose initialiser uses it: members are initialised in this
        // order. GoogleTest makes a new fixture object for each test, so no test sees another's
        // output.
        QTemporaryDir m_dir;
        QString m_output = m_dir.filePath(QStringLiteral("out.jpg"));

        // Renders the fixture to target and decodes the result.
        std::vector<std::uint8_t> rendered(const QByteArray& jpeg, int orientation, QSize target, int& width,
            int& height, PrintFit fit = PrintFit::Crop)
        {
            // The target is given as the upright picture lies, not as it is stored. 150 is the ppi
            // that other tests read back from the file.
            const RenderOutcome outcome
                = renderPrint(jpeg, orientation, m_output, { target, fit, {}, 150, 95 });
            // EXPECT and not ASSERT, since this function returns a value. After a failed render
            // the decoding still runs, and the reason is in the log.
            EXPECT_TRUE(outcome.ok()) << outcome.reason.toStdString();
            return test::decodeRgb(readFile(m_output), width, height);
        }
    };

    TEST_F(Render, AnExifTurnedPictureComesOutUpright)
    {
        // Stored 80 × 40, left half red, right half blue; orientation 6 shows it turned a quarter
        // clockwise: 40 × 80, red above blue.
        PrintFixture fixture = test::sized(80, 40);
        // The split is along the stored x, before any turn. If the renderer ignored the
        // orientation, the colours would lie side by side and both means below would be mixed.
        fixture.pixel = [](int x, int) {
            return x < 40 ? Samples { 255, 0, 0, 0 } : Samples { 0, 0, 255, 0 };
        };
        fixture.exif = test::cameraExif(6);
        int width = 0;
        int height = 0;
        const auto rgb = rendered(test::writePrintFixture(fixture), 6, { 20, 40 }, width, height);
        ASSERT_EQ(QSize(width, height), QSize(20, 40));
        // The border between the colours falls on row 20 of the 40. The areas cover rows 2 to 15
        // and 24 to 37, away from it and from the edges, so that filtering and JPEG loss there
        // don't touch the means.
        const auto top = meanColour(rgb, width, { 2, 2, 16, 14 });
        const auto bottom = meanColour(rgb, width, { 2, 24, 16, 14 });
        EXPECT_GT(top[0], 240);
        EXPECT_LT(top[2], 15);
        EXPECT_GT(bottom[2], 240);
        EXPECT_LT(bottom[0], 15);
    }

    TEST_F(Render, WritesThePpiKeepsTheCameraFieldsAndDropsOrientationAndThumbnail)
    {
        PrintFixture fixture = test::sized(80, 40);
        fixture.exif = test::cameraExif(3);
        int width = 0;
        int height = 0;
        rendered(test::writePrintFixture(fixture), 3, { 60, 30 }, width, height);
        const ProbeResult probe = probePicture(m_output);
        EXPECT_EQ(probe.dpiX, 150.0F);
        EXPECT_EQ(probe.dpiY, 150.0F);
        // The pixels are turned already, so a leftover 3 would make a viewer turn the print again.
        // The tag itself must be gone too, as checked below.
        EXPECT_EQ(probe.orientation, 1);
        ExifData* exif = exif_data_new_from_file(m_output.toLocal8Bit().constData());
        ASSERT_NE(exif, nullptr);
        auto text = [exif](ExifIfd ifd, ExifTag tag) {
            ExifEntry* entry = exif_content_get_entry(exif->ifd[ifd], tag);
            // libexif counts the closing NUL of a text field in its size, so the last byte is left
            // off. A missing field gives an empty string, which then fails the comparison instead
            // of crashing.
            return entry == nullptr
                ? std::string()
                : std::string(reinterpret_cast<const char*>(entry->data), entry->size - 1);
        };
        EXPECT_EQ(text(EXIF_IFD_0, EXIF_TAG_MAKE), "Studio Camera Co");
        EXPECT_EQ(text(EXIF_IFD_0, EXIF_TAG_MODEL), "SC-24");
        EXPECT_EQ(text(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL), "2026:05:01 10:20:30");
        EXPECT_EQ(exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION), nullptr);
        // In libexif's ExifData, size is the length of the thumbnail data, so 0 means there is
        // none.
        EXPECT_EQ(exif->size, 0U) << "a thumbnail was carried on";
        exif_data_unref(exif);
    }

    TEST_F(Render, AnAdobeRgbPictureComesOutInSrgb)
    {
        // Adobe RGB (150, 100, 60) by the published matrices: linearised, to XYZ, to linear sRGB.
        const std::array<double, 3> expected = test::adobeInSrgb();

        PrintFixture fixture = test::sized(64, 48);
        fixture.pixel = [](int, int) { return Samples { 150, 100, 60, 0 }; };
        fixture.icc = test::adobeRgbProfile();
        // As stored, and as a camera stores it: colour at half resolution, turned.
        for (const bool camera : { false, true }) {
            // Names the round in failure messages, as both rounds run the same checks.
            SCOPED_TRACE(camera ? "4:2:0, turned" : "4:4:4");
            fixture.subsampled = camera;
            fixture.exif = camera ? test::cameraExif(6) : QByteArray();
            const int orientation = camera ? 6 : 1;
            // Orientation 6 makes the 64 × 48 picture 48 × 64 upright, so its half-size target has
            // swapped sides too.
            const QSize target = camera ? QSize(24, 32) : QSize(32, 24);
            int width = 0;
            int height = 0;
            const auto rgb = rendered(test::writePrintFixture(fixture), orientation, target, width, height);
            ASSERT_EQ(QSize(width, height), target);
            // A margin of 4 pixels is left out on each side. The picture is one flat colour, so
            // the mean also evens out the noise of the two JPEG encodings.
            const auto got = meanColour(rgb, width, { 4, 4, width - 8, height - 8 });
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], expected[c], 3.0) << "channel " << c;
        }
        // The conversion is no small shift.
        EXPECT_GT(std::abs(expected[0] - 150) + std::abs(expected[1] - 100) + std::abs(expected[2] - 60), 15);
    }

    TEST_F(Render, ACmykPictureComesOutInSrgbThroughItsProfile)
    {
        // Ink C 20 %, M 60 %, Y 90 %, K 10 %, stored inverted as Adobe's CMYK JPEGs are.
        const double ink[4] = { 0.2, 0.6, 0.9, 0.1 };
        PrintFixture fixture = test::sized(64, 48);
        fixture.colours = PrintFixture::Colours::Cmyk;
        fixture.pixel = [&ink](int, int) {
            Samples s {};
            // Inverted means that 255 is no ink: C at 20 % is stored as 255 × 0.8 = 204 and M at
            // 60 % as 255 × 0.4 = 102.
            for (std::size_t c = 0; c < 4; ++c)
                s[c] = static_cast<std::uint8_t>(std::lround(255 * (1 - ink[c])));
            return s;
        };
        fixture.icc = test::squaredCmykProfile();
        int width = 0;
        int height = 0;
        const auto rgb = rendered(test::writePrintFixture(fixture), 1, { 32, 24 }, width, height);
        const auto got = meanColour(rgb, width, { 4, 4, 24, 16 });
        // Red comes to 255 × (0.8 × 0.9)² = 132.2, green to 255 × (0.4 × 0.9)² = 33.0 and blue to
        // 255 × (0.1 × 0.9)² = 2.1. The plain complement would give red 255 × 0.72 = 183.6, far
        // outside the tolerance, so the profile must have been used.
        for (std::size_t c = 0; c < 3; ++c) {
            const double expected = test::srgbEncoded(0) * 0 + 255 * std::pow((1 - ink[c]) * (1 - ink[3]), 2);
            EXPECT_NEAR(got[c], expected, 4.0) << "channel " << c;
        }
    }

    TEST_F(Render, PadPutsThePictureOnWhite)
    {
        PrintFixture fixture = test::sized(80, 40);
        fixture.pixel = [](int, int) { return Samples { 0, 0, 0, 0 }; };
        int width = 0;
        int height = 0;
        const auto rgb
            = rendered(test::writePrintFixture(fixture), 1, { 40, 40 }, width, height, PrintFit::Pad);
        ASSERT_EQ(QSize(width, height), QSize(40, 40));
        // 80 × 40 fits 40 × 40 as 40 × 20, on rows 10 to 29. The three areas are rows 0 to 5, 14
        // to 25 and 34 to 39, leaving 4 rows at each border for the soft edge. Black on white is
        // neutral, so one channel is enough.
        EXPECT_GT(meanColour(rgb, width, { 0, 0, 40, 6 })[1], 250);
        EXPECT_LT(meanColour(rgb, width, { 0, 14, 40, 12 })[1], 5);
        EXPECT_GT(meanColour(rgb, width, { 0, 34, 40, 6 })[1], 250);
    }

    TEST_F(Render, ADamagedPictureIsRefusedWithAReason)
    {
        QByteArray damaged = test::writePrintFixture(test::sized(64, 48));
        // 20 bytes keep the start of a JPEG but no picture data, so the file looks like a JPEG at
        // first and fails later than the text below, which isn't one from its first byte.
        damaged.truncate(20);
        const RenderOutcome outcome
            = renderPrint(damaged, 1, m_output, { { 32, 24 }, PrintFit::Crop, {}, 150, 95 });
        EXPECT_FALSE(outcome.ok());
        EXPECT_FALSE(outcome.reason.isEmpty());
        EXPECT_FALSE(
            renderPrint("not a jpeg", 1, m_output, { { 32, 24 }, PrintFit::Crop, {}, 150, 95 }).ok());
    }

    // A picture whose red runs along x, green along y and blue along both, as a camera stores
    // it (colour at half resolution), through each turn and crop: every pixel of the print shows
    // the colour of the point of the picture it stands for, so a plane turned, moved or scaled
    // apart from the others shows.
    struct PlanesCase {
        std::string name;
        int orientation;
        QSize stored;
        QSize target; // as the upright picture lies
        // Counted on the upright picture, as the target is. This is why the rows for orientations
        // 5 to 8 move the crop down and not across.
        CropPosition position;
        bool halfAcrossOnly = false; // colour at half resolution across only (4:2:2)
        bool progressive = false;
    };
    void PrintTo(const PlanesCase& c, std::ostream* os) { *os << c.name; }

    // The fixture's colour at a point of the stored picture (of size stored).
    std::array<double, 3> gradient(double x, double y, QSize stored)
    {
        // Both shares run from 0 to 1, so the colours stay between 30 and 220 and clipping at 0 or
        // 255 can't hide an error. The colour is linear in the position, so averaging evenly
        // around a point gives that point's own colour, and a scaled print can be compared with it
        // directly.
        const double u = x / stored.width();
        const double v = y / stored.height();
        return { 30 + 190 * u, 30 + 190 * v, 220 - 95 * u - 95 * v };
    }

    // The stored point an upright point shows, by the EXIF orientations' definition.
    QPointF storedPoint(QPointF upright, QSize stored, int orientation)
    {
        // These are positions, not pixel numbers: a pixel's centre lies at + 0.5, and mirroring is
        // w - u, without the - 1 that whole pixels need. With orientation 6 on 120 × 80, the
        // upright point (0.5, 0.5) gives (0.5, 79.5): the stored bottom left shows at the top
        // left.
        const double w = stored.width();
        const double h = stored.height();
        const double u = upright.x();
        const double v = upright.y();
        switch (orientation) {
        case 2:
            return { w - u, v };
        case 3:
            return { w - u, h - v };
        case 4:
            return { u, h - v };
        case 5:
            return { v, u };
        case 6:
            return { v, h - u };
        case 7:
            return { w - v, h - u };
        case 8:
            return { w - v, u };
        default:
            return { u, v };
        }
    }

    class PrintPlanes : public testing::TestWithParam<PlanesCase> { };

    TEST_P(PrintPlanes, EveryPixelShowsItsPointOfThePicture)
    {
        const PlanesCase& c = GetParam();
        PrintFixture fixture = test::sized(c.stored.width(), c.stored.height());
        fixture.subsampled = true;
        fixture.halfAcrossOnly = c.halfAcrossOnly;
        fixture.progressive = c.progressive;
        fixture.pixel = [&c](int x, int y) {
            // Samples the gradient at the pixel's centre, matching the + 0.5 used when the print
            // is read back. Without it the two would be half a pixel apart.
            const auto colour = gradient(x + 0.5, y + 0.5, c.stored);
            return Samples { static_cast<std::uint8_t>(std::lround(colour[0])),
                static_cast<std::uint8_t>(std::lround(colour[1])),
                static_cast<std::uint8_t>(std::lround(colour[2])), 0 };
        };
        fixture.exif = test::cameraExif(c.orientation);
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("out.jpg"));
        // Kept in a variable because printedRect below must get the same settings as the render;
        // otherwise the points compared would belong to another crop.
        const PrintRender render { c.target, PrintFit::Crop, c.position, 150, 95 };
        const QByteArray jpeg = test::writePrintFixture(fixture);
        ASSERT_TRUE(renderPrint(jpeg, c.orientation, output, render).ok());
        int width = 0;
        int height = 0;
        const auto rgb = test::decodeRgb(readFile(output), width, height);
        ASSERT_EQ(QSize(width, height), c.target);

        // The part printed, upright; each print pixel's centre stands for a point of it.
        const QRect kept = printedRect(jpeg, c.orientation, render);
        // The largest difference is collected and checked once, so a wrong turn gives one failure
        // and not thousands.
        double worst = 0;
        constexpr int BORDER = 3; // the filter's reach past the picture's edge
        for (int v = BORDER; v < height - BORDER; ++v) {
            for (int u = BORDER; u < width - BORDER; ++u) {
                // Takes the print pixel's centre to a point of the kept part. In the first row
                // that part starts at x = 7 and is 100 wide for 50 pixels, so u = 3 stands for 7 +
                // 3.5 × 2 = 14.
                const QPointF upright(kept.x() + (u + 0.5) * kept.width() / width,
                    kept.y() + (v + 0.5) * kept.height() / height);
                const QPointF at = storedPoint(upright, c.stored, c.orientation);
                const auto expected = gradient(at.x(), at.y(), c.stored);
                for (std::size_t ch = 0; ch < 3; ++ch) {
                    const double got = rgb[static_cast<std::size_t>((v * width + u) * 3) + ch];
                    worst = std::max(worst, std::abs(got - expected[ch]));
                }
            }
        }
        // One print pixel is two stored pixels in the 120 × 80 rows and eight in the 480 × 320
        // ones. Along the stored height that changes green by 190 × 2 ÷ 80 = 4.75, or 190 × 8 ÷
        // 320 = 4.75, so a slip of one print pixel that way is over the limit.
        EXPECT_LE(worst, 4.0);
    }

    // For orientations 5 to 8 the upright picture is 80 × 120; a 40 × 50 print keeps 80 × 100 of
    // it, and 0.35 of the 20 spare rows starts it at row 7, odd again. The last two values of a
    // row are halfAcrossOnly and progressive, in that order, so the progressive row has to spell
    // out the false before its true.
    INSTANTIATE_TEST_SUITE_P(Printing, PrintPlanes,
        testing::Values(
            // 120 × 80 on 5:4 keeps 100 × 80; at 0.35 its left edge is pixel 7, an odd one.
            PlanesCase { "as_stored_cropped_from_an_odd_column", 1, { 120, 80 }, { 50, 40 }, { 0.35, 0.5 } },
            PlanesCase { "mirrored", 2, { 120, 80 }, { 50, 40 }, { 0.35, 0.5 } },
            PlanesCase { "upside_down", 3, { 120, 80 }, { 50, 40 }, { 0.35, 0.5 } },
            PlanesCase { "mirrored_upside_down", 4, { 120, 80 }, { 50, 40 }, { 0.35, 0.5 } },
            PlanesCase { "transposed", 5, { 120, 80 }, { 40, 50 }, { 0.5, 0.35 } },
            PlanesCase { "turned_a_quarter_clockwise", 6, { 120, 80 }, { 40, 50 }, { 0.5, 0.35 } },
            PlanesCase { "transversed", 7, { 120, 80 }, { 40, 50 }, { 0.5, 0.35 } },
            PlanesCase { "turned_a_quarter_anticlockwise", 8, { 120, 80 }, { 40, 50 }, { 0.5, 0.35 } },
            // 480 × 320 to 60 × 40 is shrunk by 4 in the DCT, the colour then as large as the luma.
            PlanesCase { "shrunk_in_the_dct", 1, { 480, 320 }, { 60, 40 }, {} },
            PlanesCase { "shrunk_in_the_dct_and_turned", 6, { 480, 320 }, { 40, 60 }, {} },
            PlanesCase { "colour_at_half_resolution_across_only_and_turned", 6, { 120, 80 }, { 40, 50 },
                { 0.5, 0.35 }, true },
            PlanesCase { "progressive_and_turned", 8, { 120, 80 }, { 40, 50 }, { 0.5, 0.35 }, false, true }),
        caseName<PlanesCase>);

    TEST_F(Render, APictureTaggedSrgbPrintsAsOneWithoutAProfile)
    {
        PrintFixture fixture = test::sized(120, 80);
        fixture.subsampled = true;
        fixture.pixel = [](int x, int y) {
            // 119 × 2 = 238 and 79 × 3 = 237, so the casts lose nothing at this size. A larger
            // fixture would wrap around.
            return Samples { static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 3), 90, 0 };
        };
        const PrintRender render { { 60, 40 }, PrintFit::Crop, {}, 150, 95 };
        ASSERT_TRUE(renderPrint(test::writePrintFixture(fixture), 1, m_output, render).ok());
        // Read before the second render, which writes to the same path.
        const QByteArray untagged = readFile(m_output);
        fixture.icc = test::cameraSrgbProfile();
        ASSERT_TRUE(renderPrint(test::writePrintFixture(fixture), 1, m_output, render).ok());
        // Equal bytes, not just close colours: the tagged picture must get no conversion that
        // shifts a value, and its own profile must leave no trace in the print.
        EXPECT_EQ(readFile(m_output), untagged);
    }

    // Whether a profile's colours are sRGB's: a grid of colours through it to LittleCMS's sRGB
    // comes out as it went in.
    bool hasSrgbColours(const QByteArray& icc)
    {
        cmsHPROFILE profile
            = cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
        if (profile == nullptr)
            return false;
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // The transform is made with an RGB input format, so a profile for grey or CMYK is turned
        // away here and the answer is false.
        cmsHTRANSFORM transform = cmsGetColorSpace(profile) == cmsSigRgbData
            ? cmsCreateTransform(profile, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0)
            : nullptr;
        bool same = transform != nullptr;
        // Steps of 51 give 0, 51, 102, 153, 204 and 255 per channel, 216 colours in all, both ends
        // included. A difference of 1 is let through as 8-bit rounding.
        for (int r = 0; same && r <= 255; r += 51) {
            for (int g = 0; g <= 255; g += 51) {
                for (int b = 0; b <= 255; b += 51) {
                    const std::array<std::uint8_t, 3> in { static_cast<std::uint8_t>(r),
                        static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b) };
                    std::array<std::uint8_t, 3> out {};
                    cmsDoTransform(transform, in.data(), out.data(), 1);
                    for (std::size_t c = 0; c < 3; ++c)
                        same = same && std::abs(int { in[c] } - int { out[c] }) <= 1;
                }
            }
        }
        if (transform != nullptr)
            cmsDeleteTransform(transform);
        cmsCloseProfile(srgb);
        cmsCloseProfile(profile);
        return same;
    }

    TEST_F(Render, EveryPrintIsTaggedSrgb)
    {
        // No profile is embedded in this one, nor in the grey one below; both must still come out
        // with a profile in the print.
        PrintFixture plain = test::sized(64, 48);
        plain.subsampled = true;
        PrintFixture adobe = test::sized(64, 48);
        adobe.icc = test::adobeRgbProfile();
        PrintFixture cmyk = test::sized(64, 48);
        cmyk.colours = PrintFixture::Colours::Cmyk;
        cmyk.icc = test::squaredCmykProfile();
        PrintFixture grey = test::sized(64, 48);
        grey.colours = PrintFixture::Colours::Gray;
        for (const auto& [name, fixture] : { std::pair { "camera sRGB", plain },
                 std::pair { "Adobe RGB", adobe }, std::pair { "CMYK", cmyk }, std::pair { "grey", grey } }) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(renderPrint(
                test::writePrintFixture(fixture), 1, m_output, { { 32, 24 }, PrintFit::Crop, {}, 150, 95 })
                            .ok());
            const QByteArray icc = test::iccProfileOf(readFile(m_output));
            ASSERT_FALSE(icc.isEmpty());
            EXPECT_TRUE(hasSrgbColours(icc));
            // Dated alike in every run (no clock in it), so that a print is the same file each time.
            cmsHPROFILE profile
                = cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
            ASSERT_NE(profile, nullptr);
            std::tm dated {};
            ASSERT_TRUE(cmsGetHeaderCreationDateTime(profile, &dated));
            // std::tm counts years from 1900 and months from 0, hence the additions. The date must
            // be this fixed one, because a creation time from the clock would change the file's
            // bytes from run to run.
            EXPECT_EQ((std::array { dated.tm_year + 1900, dated.tm_mon + 1, dated.tm_mday }),
                (std::array { 1999, 10, 18 }));
            cmsCloseProfile(profile);
            const ProbeResult probe = probePicture(m_output);
            EXPECT_EQ(QSize(probe.widthPx, probe.heightPx), QSize(32, 24));
            EXPECT_EQ(probe.dpiX, 150.0F);
        }
        // The check tells another profile from sRGB's.
        EXPECT_FALSE(hasSrgbColours(test::adobeRgbProfile()));
    }

    // The export of a folder of pictures at the size "小" (2.54 × 1.27 cm: 100 × 50 px at 100 ppi).
    class Export : public testing::Test {
    protected:
        QTemporaryDir m_source;
        QTemporaryDir m_dest;
        const SizeEntry m_small { QStringLiteral("小"), 2.54F, 1.27F, 1.5F };

        PrintOrder order(const QString& name, const QByteArray& bytes, std::optional<SizeEntry> size)
        {
            // Building an order also puts its picture on disk, so the returned order can be
            // exported at once. The same name twice in one test would replace the first picture.
            writeFile(m_source.filePath(name), bytes);
            // Without a size the item carries an empty size name and the order an empty optional;
            // the export is expected to skip such an order.
            OrderItem item { name, m_source.filePath(name), size ? size->name : QString(), {}, {}, {}, {} };
            return { item, size, PrintFit::Crop, {} };
        }

        PrintExportOptions options(int ppi = 100)
        {
            // At the default 100 ppi the small size comes to whole pixels, 2.54 cm being one inch,
            // so no rounding blurs the checks. Two threads let pictures be converted side by side.
            PrintExportOptions chosen;
            chosen.ppi = ppi;
            chosen.threads = 2;
            return chosen;
        }
    };

    TEST_F(Export, WritesEachPictureAtItsSizeProvesItAndNamesTheDamagedAndTheSkipped)
    {
        QByteArray damaged = test::writePrintFixture(test::sized(300, 200));
        damaged.truncate(damaged.size() / 3);
        damaged[200] = 'x';
        // One order for each outcome: a landscape picture, one that has a JPEG's first bytes but
        // no picture, a portrait one, and one without a size. The bad one stands between two good
        // ones, so the counts show that a failure doesn't stop those after it.
        const std::vector<PrintOrder> orders { order(QStringLiteral("a.jpg"),
                                                   test::writePrintFixture(test::sized(300, 200)), m_small),
            order(QStringLiteral("bad.jpg"), "\xFF\xD8\xFF\xE0 broken", m_small),
            order(QStringLiteral("c.jpg"), test::writePrintFixture(test::sized(200, 300)), m_small),
            order(QStringLiteral("none.jpg"), test::writePrintFixture(test::sized(200, 300)), std::nullopt) };

        const PrintExportReport report = exportPrints(orders, m_dest.path(), options());

        EXPECT_EQ(report.converted, 2);
        EXPECT_EQ(report.proven, 2);
        EXPECT_TRUE(report.allProven()) << report.proofMessage().toStdString();
        EXPECT_EQ(report.proofMessage(), QStringLiteral("已导出 2 个文件，全部与尺寸表一致"));
        ASSERT_EQ(report.copy.copy.failures.size(), 1U);
        EXPECT_EQ(report.copy.copy.failures[0].name, QStringLiteral("bad.jpg"));
        // Having no size is not a failure: the picture is listed as skipped and isn't counted
        // among the failures above.
        ASSERT_EQ(report.skipped.size(), 1);
        EXPECT_TRUE(report.skipped[0].contains(QStringLiteral("none.jpg")));
        const ProbeResult a = probePicture(m_dest.filePath(QStringLiteral("小/a.jpg")));
        EXPECT_EQ(QSize(a.widthPx, a.heightPx), QSize(100, 50));
        const ProbeResult c = probePicture(m_dest.filePath(QStringLiteral("小/c.jpg")));
        // The portrait picture gets the same size with its sides swapped.
        EXPECT_EQ(QSize(c.widthPx, c.heightPx), QSize(50, 100));
        const QString list = QString::fromUtf8(readFile(m_dest.filePath(QStringLiteral("订单清单.csv"))));
        EXPECT_TRUE(list.contains(QStringLiteral("bad.jpg"))) << list.toStdString();
        EXPECT_TRUE(list.contains(m_source.filePath(QStringLiteral("a.jpg")))) << "the list names the source";
    }

    TEST_F(Export, APictureAlreadyAtItsSizeIsCopiedByteForByte)
    {
        PrintFixture fixture = test::sized(100, 50);
        // Both the pixels and the ppi have to fit. 100 pixels at 100 ppi read as 2.54 cm; at the
        // fixture's default of 72 they would read as 3.53 cm.
        fixture.ppi = 100;
        const QByteArray exact = test::writePrintFixture(fixture);
        const PrintExportReport report
            = exportPrints({ order(QStringLiteral("exact.jpg"), exact, m_small) }, m_dest.path(), options());
        EXPECT_EQ(report.asIs, 1);
        EXPECT_EQ(readFile(m_dest.filePath(QStringLiteral("小/exact.jpg"))), exact);
    }

    TEST_F(Export, NeverOverwritesOnASecondExport)
    {
        const std::vector<PrintOrder> orders { order(
            QStringLiteral("a.jpg"), test::writePrintFixture(test::sized(300, 200)), m_small) };
        // An ASSERT, since the later steps mean nothing unless the first export put a.jpg in
        // place.
        ASSERT_TRUE(exportPrints(orders, m_dest.path(), options()).allProven());
        // The same export again finds the same file there.
        const PrintExportReport again = exportPrints(orders, m_dest.path(), options());
        EXPECT_EQ(again.copy.copy.alreadyThere, 1);
        // A file changed since stays, and the new one takes a numbered name.
        const QString first = m_dest.filePath(QStringLiteral("小/a.jpg"));
        writeFile(first, "the lab's own file");
        const PrintExportReport third = exportPrints(orders, m_dest.path(), options());
        EXPECT_EQ(readFile(first), "the lab's own file");
        // The path is relative to the destination. The order is still proven under its new name,
        // as the last check shows.
        EXPECT_EQ(third.copy.placed.value(0), QStringLiteral("小/a (2).jpg"));
        EXPECT_TRUE(third.allProven());
    }

    // The converted files wait in the destination and are moved into place: neither a finished
    // nor a cancelled export leaves anything there but the size folders and the list.
    TEST_F(Export, LeavesNoStagedFileInTheDestinationAlsoWhenCancelled)
    {
        // Hidden entries are listed too, so a staged file whose name starts with a dot would be
        // seen. A folder that doesn't exist gives an empty list.
        const auto entries = [](const QString& folder) {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        };
        const std::vector<PrintOrder> orders { order(QStringLiteral("a.jpg"),
                                                   test::writePrintFixture(test::sized(300, 200)), m_small),
            order(QStringLiteral("b.jpg"), test::writePrintFixture(test::sized(200, 300)), m_small) };
        const PrintExportReport report = exportPrints(orders, m_dest.path(), options());
        EXPECT_EQ(report.converted, 2);
        EXPECT_EQ(
            entries(m_dest.path()), QStringList({ QStringLiteral("小"), QStringLiteral("订单清单.csv") }));
        EXPECT_EQ(entries(m_dest.filePath(QStringLiteral("小"))),
            QStringList({ QStringLiteral("a.jpg"), QStringLiteral("b.jpg") }));

        // A destination of its own, so that nothing from the finished export above can be taken
        // for the work of the cancelled one.
        QTemporaryDir cancelledDest;
        std::stop_source stop;
        PrintExportOptions cancelling = options();
        cancelling.threads = 1;
        cancelling.stop = stop.get_token();
        // Asks for the stop from inside the export, at its first progress call. This cancels it at
        // a set point of the work, without timing, and one thread keeps the two pictures from
        // being converted side by side.
        cancelling.progress = [&stop](qsizetype, qsizetype) { stop.request_stop(); };
        const PrintExportReport cancelled = exportPrints(orders, cancelledDest.path(), cancelling);
        EXPECT_TRUE(cancelled.copy.copy.cancelled);
        // Which pictures were finished before the stop is left open; the check is just that no
        // name holding .cmcheck remains, here or in the size folder.
        EXPECT_EQ(entries(cancelledDest.path()).filter(QStringLiteral(".cmcheck")), QStringList());
        EXPECT_EQ(entries(cancelledDest.filePath(QStringLiteral("小"))).filter(QStringLiteral(".cmcheck")),
            QStringList());
    }

    TEST_F(Export, TheProofNamesAFileThatDoesNotReadAsItsSize)
    {
        // At 72 ppi 10 cm is 283 pixels, which read back as 9.98 cm.
        const SizeEntry ten { QStringLiteral("10厘米"), 10.0F, 10.2F, 2.5F };
        const PrintExportReport report = exportPrints(
            { order(QStringLiteral("a.jpg"), test::writePrintFixture(test::sized(600, 400)), ten) },
            m_dest.path(), options(72));
        // The file is written, yet the proof must not count it, and its message has to give both
        // the path and the measured centimetres so that the user can find it.
        EXPECT_FALSE(report.allProven());
        EXPECT_EQ(report.proven, 0);
        EXPECT_TRUE(report.proofMessage().contains(QStringLiteral("10厘米/a.jpg")))
            << report.proofMessage().toStdString();
        EXPECT_TRUE(report.proofMessage().contains(QStringLiteral("9.98")))
            << report.proofMessage().toStdString();
    }

    TEST_F(Export, NamesThePicturesThatWouldPrintBlurry)
    {
        // 300 × 200 cropped to 2:1 keeps 300 × 150 for 2.54 cm: 300 ppi; 120 × 80 keeps 120 × 60: 120 ppi.
        const std::vector<PrintOrder> orders { order(QStringLiteral("sharp.jpg"),
                                                   test::writePrintFixture(test::sized(300, 200)), m_small),
            order(QStringLiteral("soft.jpg"), test::writePrintFixture(test::sized(120, 80)), m_small) };
        // 200 is the limit in ppi: 300 passes and 120 doesn't. The export's own 300 ppi doesn't
        // raise the figure, which is the picture's kept pixels over the printed inches: 120 ÷ 1 =
        // 120.
        const std::vector<BlurryPicture> blurry = blurryPictures(orders, options(300), 200);
        ASSERT_EQ(blurry.size(), 1U);
        EXPECT_EQ(blurry[0].name, QStringLiteral("soft.jpg"));
        EXPECT_EQ(blurry[0].effectivePpi, 120);
    }

} // namespace
} // namespace cmcheck
