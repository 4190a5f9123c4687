/*
 * Checks a single picture row: the texts it derives from a probe result, the storage of its cells,
 * its tick, and the placement of its print. Conversions and clamping run as tables of cases with
 * fixed expected values, while plain tests cover storage and columns out of range. The last test
 * goes beyond one row and carries a placement from an earlier listing into a new one.
 */
#include "casename.h"
#include "catalogue/picturerow.h"
#include "catalogue/rescan.h"
#include "measure/pixelformat.h"
#include "qstringprinter.h"

#include <QStringList>

#include <limits>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Builds a successful probe, with the horizontal resolution before the vertical one. A failed
    // probe is written as ProbeResult {} instead.
    ProbeResult measured(std::int32_t width, std::int32_t height, float dpiX, float dpiY,
        std::int32_t pixelFormat = PixelFormat::RGB_24BPP)
    {
        return { true, width, height, dpiX, dpiY, pixelFormat };
    }

    struct RowCase {
        const char* name;
        ProbeResult probe;
        QStringList columns1To8; // widthPx heightPx widthCm heightCm px/cm format dpiX dpiY
    };

    CMCHECK_PRINT_AS_NAME(RowCase)

    class RowFromProbe : public testing::TestWithParam<RowCase> { };

    // Expected texts are worked out by hand from the print-size rules, not by the code under test.
    TEST_P(RowFromProbe, WritesNameAndPathAroundTheMeasuredColumns)
    {
        const PictureRow row = PictureRow::fromProbe(u"IMG_1.jpg", u"/photos/IMG_1.jpg", GetParam().probe);
        // The name, eight measured texts, the path and two empty cells make up the 12 basic
        // columns. Later cells are cut off before comparing, since a probed row also has a
        // quantity there.
        const QStringList expected = QStringList { "IMG_1.jpg" } + GetParam().columns1To8
            + QStringList { "/photos/IMG_1.jpg", "", "" };
        EXPECT_EQ(row.cells().mid(0, PictureColumn::BASIC_COUNT), expected);
        EXPECT_FALSE(row.isTicked());
    }

    // Centimetres are pixels / dpi * 2.54, rounded to two places: 1000 pixels give 35.28 at 72 dpi
    // and 8.47 at 300. Pixels per cm divide by the rounded width: 1 pixel at 72 dpi is 0.035 cm,
    // written 0.04, and 1 / 0.04 is 25, where the unrounded width would give 28. At 600 dpi that
    // pixel rounds to 0 cm, which cannot be divided by, so the cell stays empty. 11811 * 0.0254 is
    // 299.9994 and is written in full, although the width still rounds to 25.4.
    INSTANTIATE_TEST_SUITE_P(Cases, RowFromProbe,
        testing::Values(RowCase { "a_3000_by_2000_picture_at_300_dpi", measured(3000, 2000, 300, 300),
                            { "3000", "2000", "25.4", "16.93", "118", "137224", "300", "300" } },
            RowCase { "width_uses_the_horizontal_and_height_the_vertical_resolution",
                measured(1000, 1000, 72, 300, PixelFormat::INDEXED_8BPP),
                { "1000", "1000", "35.28", "8.47", "28", "198659", "72", "300" } },
            RowCase { "pixels_per_cm_come_from_the_rounded_width", measured(1, 1, 72, 72),
                { "1", "1", "0.04", "0.04", "25", "137224", "72", "72" } },
            RowCase { "a_whole_number_of_centimetres_has_no_point", measured(2480, 3508, 300, 300),
                { "2480", "3508", "21", "29.7", "118", "137224", "300", "300" } },
            RowCase { "a_fractional_resolution_is_written_unrounded",
                measured(3000, 2000, static_cast<float>(11811 * 0.0254), static_cast<float>(11811 * 0.0254)),
                { "3000", "2000", "25.4", "16.93", "118", "137224", "299.9994", "299.9994" } },
            RowCase { "a_width_that_rounds_to_0_cm_leaves_pixels_per_cm_empty", measured(1, 1, 600, 600),
                { "1", "1", "0", "0", "", "137224", "600", "600" } },
            RowCase { "a_resolution_of_0_leaves_the_centimetres_empty", measured(100, 50, 0, 0),
                { "100", "50", "", "", "", "137224", "0", "0" } },
            RowCase { "a_failed_probe_leaves_columns_1_to_8_empty", ProbeResult {},
                { "", "", "", "", "", "", "", "" } }),
        caseName<RowCase>);

    TEST(PictureRow, ANewRowIsEmptyAndNotTicked)
    {
        const PictureRow row;
        // All columns exist from the start, so cells() has COUNT entries even before anything is
        // written.
        EXPECT_EQ(row.cells(), QStringList(PictureColumn::COUNT, QString()));
        EXPECT_FALSE(row.isTicked());
    }

    TEST(PictureRow, EachCellKeepsExactlyItsOwnTextWhileOthersChange)
    {
        PictureRow row;
        QStringList expected;
        for (int column = 0; column < PictureColumn::COUNT; ++column) {
            // The column number makes each text unique, so a text stored in the wrong column would
            // show up.
            expected << QString("cell %1 照片").arg(column);
            row.setCell(column, expected.back());
        }
        EXPECT_EQ(row.cells(), expected);

        // Growing, shrinking and emptying a cell in the middle leaves its neighbours alone.
        for (const QString& text : { QString("a much longer text with ümlauts and 未设置此尺寸"),
                 QString("x"), QString(), QString(" 12.5 ") }) {
            row.setCell(PictureColumn::PIXEL_FORMAT, text);
            // The spaces around " 12.5 " are expected back, because a row stores the text as given
            // and trims nothing.
            expected[PictureColumn::PIXEL_FORMAT] = text;
            EXPECT_EQ(row.cells(), expected);
        }
    }

    TEST(PictureRow, ColumnsOutsideTheRowReadEmptyAndIgnoreWrites)
    {
        PictureRow row = PictureRow::fromProbe(u"a.jpg", u"/a.jpg", ProbeResult {});
        const PictureRow before = row;
        row.setCell(-1, u"x");
        // Valid columns run from 0 to COUNT - 1, so this is the first one past the end.
        row.setCell(PictureColumn::COUNT, u"x");
        EXPECT_EQ(row, before);
        EXPECT_EQ(row.cell(-1), QString());
        EXPECT_EQ(row.cell(PictureColumn::COUNT), QString());
    }

    TEST(PictureRow, TickIsKeptApartFromTheCells)
    {
        PictureRow row = PictureRow::fromProbe(u"a.jpg", u"/a.jpg", measured(10, 10, 72, 72));
        const QStringList cells = row.cells();
        row.setTicked(true);
        EXPECT_TRUE(row.isTicked());
        EXPECT_EQ(row.cells(), cells);
        row.setTicked(false);
        EXPECT_FALSE(row.isTicked());
    }

    struct PlacementCase {
        const char* name;
        PrintPlacement set;
        PrintPlacement kept;
    };

    CMCHECK_PRINT_AS_NAME(PlacementCase)

    class RowPlacement : public testing::TestWithParam<PlacementCase> { };

    // A crop moved past an edge stops at it, so it never leaves the picture.
    TEST_P(RowPlacement, IsClampedInsideThePicture)
    {
        PictureRow row;
        row.setPrintPlacement(GetParam().set);
        // An exact comparison works because 0, 0.25, 0.5 and 1 all have exact float values.
        EXPECT_EQ(row.printPlacement(), GetParam().kept);
    }

    // Both positions run from 0 to 1, and each is limited by itself: -0.5 becomes 0 and 3 becomes
    // 1. NaN compares false with both limits, so limiting alone would not catch it; it becomes
    // 0.5, the middle. The flag comes through unchanged.
    INSTANTIATE_TEST_SUITE_P(Cases, RowPlacement,
        testing::Values(PlacementCase { "inside", { 0.25F, 1.0F, false }, { 0.25F, 1.0F, false } },
            PlacementCase { "past_left_and_bottom", { -0.5F, 3.0F, false }, { 0.0F, 1.0F, false } },
            PlacementCase { "not_a_number_centres", { std::numeric_limits<float>::quiet_NaN(), 0.0F, true },
                { 0.5F, 0.0F, true } }),
        caseName<PlacementCase>);

    TEST(PictureRow, ListingAgainKeepsThePlacementOfTheSamePath)
    {
        PictureRow before = PictureRow::fromProbe(u"a.jpg", u"/a.jpg", measured(10, 10, 72, 72));
        // Differs from the default placement on purpose; otherwise a row that had kept nothing
        // could pass the check below.
        before.setPrintPlacement({ 0.0F, 0.5F, true });
        std::vector<PictureRow> rows { PictureRow::fromProbe(u"a.jpg", u"/a.jpg", measured(10, 10, 72, 72)),
            PictureRow::fromProbe(u"b.jpg", u"/b.jpg", measured(10, 10, 72, 72)) };
        (void)keepOperatorState({ before }, rows);
        // The rows were updated in place and matched by path: /a.jpg was listed before and takes
        // over the old placement, while /b.jpg is new and keeps the default.
        EXPECT_EQ(rows[0].printPlacement(), (PrintPlacement { 0.0F, 0.5F, true }));
        EXPECT_TRUE(rows[1].printPlacement().isDefault());
    }

} // namespace
} // namespace cmcheck::test
