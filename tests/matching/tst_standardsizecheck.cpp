/*
 * Checks how matchStandardSizes names pictures by their print size. Each parameterised case puts
 * one picture row and a list of sizes into two models, runs the check and compares the SIZE_NAME
 * cell of row 0. A separate test runs three rows at once and compares them with copies taken
 * beforehand, so that a write to another column shows up. Both models are filled before the call,
 * because the check reads from them and writes its result back into the picture model.
 */
#include "casename.h"
#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "matching/standardsizecheck.h"
#include "qstringprinter.h"

#include <QList>

#include <ostream>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // A scanned picture measured at 300 pixels per inch on both axes.
    PictureRow picture(int widthPx, int heightPx, const QString& sizeName = {})
    {
        PictureRow row = PictureRow::fromProbe(
            u"IMG_1.jpg", u"/photos/IMG_1.jpg", ProbeResult { true, widthPx, heightPx, 300, 300, 137224 });
        // Stands for what an earlier check left in the cell, which decides what happens when no
        // size matches.
        row.setCell(PictureColumn::SIZE_NAME, sizeName);
        return row;
    }

    // One picture against one list of sizes. The first two numbers of a size are width and height
    // in centimetres, compared in that order, so 15.24 × 10.16 does not fit a picture of 10.16 ×
    // 15.24.
    struct MatchCase {
        const char* name;
        QList<SizeEntry> sizes;
        PictureRow picture;
        QString expected; // column 10 afterwards
    };

    CMCHECK_PRINT_AS_NAME(MatchCase)

    class StandardSizeCheck : public testing::TestWithParam<MatchCase> { };

    TEST_P(StandardSizeCheck, WritesTheMatchingSizeName)
    {
        const MatchCase& c = GetParam();
        PictureListModel pictures;
        pictures.appendRows({ c.picture });
        SizeListModel sizes;
        sizes.setEntries(c.sizes);

        matchStandardSizes(pictures, sizes);

        // The expected text depends on the cell before the call too: without a match an older name
        // stays, while an empty cell gets the no-size text.
        EXPECT_EQ(pictures.cell(0, PictureColumn::SIZE_NAME), c.expected);
    }

    // 1800 × 1200 pixels at 300 per inch is 15.24 × 10.16 cm; the sizes hold single-precision
    // values, as the size table stores them.
    INSTANTIATE_TEST_SUITE_P(Cases, StandardSizeCheck,
        testing::Values(MatchCase { "a_15_24_x_10_16_cm_picture_matches_a_15_24_x_10_16_size",
                            { { "6寸", 15.24F, 10.16F, 1.5F } }, picture(1800, 1200), "6寸" },
            MatchCase { "the_same_picture_turned_to_portrait_does_not_match_it",
                { { "6寸", 15.24F, 10.16F, 1.5F } }, picture(1200, 1800), "未设置此尺寸" },
            MatchCase { "a_portrait_picture_matches_a_size_entered_as_portrait",
                { { "6寸", 15.24F, 10.16F, 1.5F }, { "6寸竖", 10.16F, 15.24F, 1.5F } }, picture(1200, 1800),
                "6寸竖" },
            MatchCase { "there_is_no_tolerance_15_2_x_10_2_does_not_match",
                { { "近似", 15.2F, 10.2F, 1.5F } }, picture(1800, 1200), "未设置此尺寸" },
            MatchCase { "a_size_with_a_third_decimal_never_matches", { { "三位", 15.245F, 10.16F, 1.5F } },
                picture(1800, 1200), "未设置此尺寸" },
            MatchCase { "of_two_sizes_with_the_same_width_and_height_the_later_one_wins",
                { { "先", 15.24F, 10.16F, 1.5F }, { "其他", 20, 25, 3 }, { "后", 15.24F, 10.16F, 2 } },
                picture(1800, 1200), "后" },
            MatchCase {
                "with_an_empty_size_list_the_picture_has_no_size", {}, picture(1800, 1200), "未设置此尺寸" },
            MatchCase { "a_name_from_an_earlier_check_stays_when_no_size_matches_now",
                { { "8寸", 20.32F, 25.4F, 3 } }, picture(1800, 1200, "已删除的尺寸"), "已删除的尺寸" },
            MatchCase { "an_earlier_no_size_gives_way_to_a_size_that_matches_now",
                { { "6寸", 15.24F, 10.16F, 1.5F } }, picture(1800, 1200, "未设置此尺寸"), "6寸" },
            MatchCase { "a_matching_size_without_a_name_leaves_the_picture_without_a_size",
                { { "", 15.24F, 10.16F, 1.5F } }, picture(1800, 1200), "未设置此尺寸" },
            MatchCase { "an_unreadable_picture_has_no_size", { { "6寸", 15.24F, 10.16F, 1.5F } },
                PictureRow::fromProbe(u"notes.txt", u"/photos/notes.txt", ProbeResult {}), "未设置此尺寸" }),
        caseName<MatchCase>);

    // Row 0 measures 15.24 × 10.16 cm, row 1 is the same picture turned, and row 2 is 2400 / 300 ×
    // 2.54 = 20.32 by 25.4 cm. The miss in the middle shows that the rows after it are still
    // checked.
    TEST(StandardSizeCheckList, ChecksEveryRowAndWritesNothingButTheSizeAndThePrintSize)
    {
        PictureListModel pictures;
        pictures.appendRows({ picture(1800, 1200), picture(1200, 1800), picture(2400, 3000) });
        // A tick and a cost give the check something to lose on rows 1 and 2.
        pictures.setTicked(1, true);
        pictures.setCell(2, PictureColumn::COST, QStringLiteral("9"));
        SizeListModel sizes;
        sizes.setEntries({ { "6寸", 15.24F, 10.16F, 1.5F }, { "8寸", 20.32F, 25.4F, 3 } });
        std::vector<PictureRow> before;
        for (int row = 0; row < pictures.rowCount(); ++row)
            before.push_back(pictures.row(row));

        matchStandardSizes(pictures, sizes);

        const QStringList expected { "6寸", "未设置此尺寸", "8寸" };
        // A row without a match gets the no-size text in SIZE_NAME, but its PRINT_SIZE stays
        // empty.
        const QStringList printSizes { "6寸", "", "8寸" };
        ASSERT_EQ(pictures.rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(pictures.cell(row, PictureColumn::SIZE_NAME), expected[row]) << "row " << row;
            EXPECT_EQ(pictures.cell(row, PictureColumn::PRINT_SIZE), printSizes[row]) << "row " << row;
            // The two columns the check may write are set back to their old values, so the
            // comparison of whole rows fails on a change elsewhere.
            PictureRow unchanged = pictures.row(row);
            for (const int column : { PictureColumn::SIZE_NAME, PictureColumn::PRINT_SIZE })
                unchanged.setCell(column, before[static_cast<std::size_t>(row)].cell(column));
            EXPECT_EQ(unchanged, before[static_cast<std::size_t>(row)]) << "row " << row;
        }
    }

} // namespace
} // namespace cmcheck::test
