/*
 * Checks the way from the pixel cells of a picture to its place in one of three lists. The rule
 * compares two numbers held as text; the sort applies it to each row of a PictureListModel, counts
 * the rows without a usable pixel size and collects name and path of the others; the list models
 * append those rows and caption them. Further tests pin down the Chinese texts that go with each
 * orientation.
 */
#include "casename.h"
#include "catalogue/picturelistmodel.h"
#include "qstringprinter.h"
#include "sorting/orientationsort.h"
#include "sorting/sortedlistmodel.h"
#include "sorting/sortingmessages.h"

#include <QAbstractItemModelTester>

#include <ostream>

#include <gtest/gtest.h>

namespace cmcheck {

// Googletest prints the elements of unequal vectors through this, so a failed list comparison
// shows names and paths.
inline void PrintTo(const SortedRow& row, std::ostream* os)
{
    *os << "{" << row.name.toStdString() << ", " << row.path.toStdString() << "}";
}

namespace test {
    namespace {

        // The sizes are text because the picture list keeps them as editable cells, so the rule
        // has to give an answer for empty or wrong input as well.
        struct OrientationCase {
            const char* name;
            QString widthPx;
            QString heightPx;
            Orientation expected;
        };

        CMCHECK_PRINT_AS_NAME(OrientationCase)

        class OrientationRule : public testing::TestWithParam<OrientationCase> { };

        TEST_P(OrientationRule, ComparesPixelWidthWithHeight)
        {
            const OrientationCase& c = GetParam();
            EXPECT_EQ(orientationOf(c.widthPx, c.heightPx), c.expected);
        }

        // The two sizes are subtracted and small differences count as none: 1.00000005 - 1 =
        // 0.00000005 stays within 0.0000001 and is square, while 1.0000002 - 1 = 0.0000002 is
        // landscape. Text that is no number counts as 0, so "abc" by 5 gives -5 and portrait, and
        // two empty cells give 0 and square.
        INSTANTIATE_TEST_SUITE_P(Cases, OrientationRule,
            testing::Values(
                OrientationCase { "wider_than_high_is_landscape", "3000", "2000", Orientation::Landscape },
                OrientationCase { "higher_than_wide_is_portrait", "2000", "3000", Orientation::Portrait },
                OrientationCase { "equal_is_square", "2000", "2000", Orientation::Square },
                OrientationCase { "one_pixel_wider_is_landscape", "2001", "2000", Orientation::Landscape },
                OrientationCase { "a_difference_within_ten_to_the_minus_7_is_square", "1.00000005", "1",
                    Orientation::Square },
                OrientationCase { "a_difference_of_twice_ten_to_the_minus_7_is_landscape", "1.0000002", "1",
                    Orientation::Landscape },
                OrientationCase {
                    "minus_twice_ten_to_the_minus_7_is_portrait", "1", "1.0000002", Orientation::Portrait },
                OrientationCase {
                    "an_unreadable_picture_with_empty_cells_is_square", "", "", Orientation::Square },
                OrientationCase {
                    "a_cell_that_is_no_number_counts_as_0", "abc", "5", Orientation::Portrait }),
            caseName<OrientationCase>);

        // Builds a row from a made-up probe result; no image file is read. The resolution is equal
        // both ways unless a test sets it otherwise.
        PictureRow picture(const QString& name, int widthPx, int heightPx, float dpiX = 300, float dpiY = 300)
        {
            return PictureRow::fromProbe(
                name, "/photos/" + name, ProbeResult { true, widthPx, heightPx, dpiX, dpiY, 137224 });
        }

        TEST(SortByOrientation, PutsEachPictureInTheListOfItsPixelOrientation)
        {
            PictureListModel pictures;
            pictures.appendRows({ picture("wide.jpg", 3000, 2000), picture("tall.jpg", 2000, 3000),
                picture("even.jpg", 2000, 2000), picture("wide2.jpg", 3000, 2000),
                // Square in pixels although 16.93 × 33.87 cm.
                picture("uneven.jpg", 2000, 2000, 300, 150) });
            // Copies of the first and last row, taken before the sort, to show afterwards that
            // sorting only reads the picture list.
            const std::vector<PictureRow> before { pictures.row(0), pictures.row(4) };

            const OrientationSort sorted = sortByOrientation(pictures);

            using Rows = std::vector<SortedRow>;
            // Within a list the rows keep the order they had: wide.jpg stays before wide2.jpg
            // although two other pictures stood between them.
            EXPECT_EQ(sorted.landscape,
                Rows({ { "wide.jpg", "/photos/wide.jpg" }, { "wide2.jpg", "/photos/wide2.jpg" } }));
            EXPECT_EQ(sorted.portrait, Rows({ { "tall.jpg", "/photos/tall.jpg" } }));
            EXPECT_EQ(sorted.square,
                Rows({ { "even.jpg", "/photos/even.jpg" }, { "uneven.jpg", "/photos/uneven.jpg" } }));
            EXPECT_EQ(sorted.notPictures, 0);
            // Comparing addresses shows that rows() hands out the member itself and not a copy of
            // it.
            EXPECT_EQ(&sorted.rows(Orientation::Portrait), &sorted.portrait);
            EXPECT_EQ(pictures.rowCount(), 5);
            EXPECT_EQ(pictures.row(0), before[0]);
            EXPECT_EQ(pictures.row(4), before[1]);
        }

        // A row beside one real picture, its pixel cells as the scan or the operator left them.
        struct PixelCellsCase {
            const char* name;
            QString widthPx;
            QString heightPx;
            const char* list; // "横", "竖", "方", or "" for none
        };

        CMCHECK_PRINT_AS_NAME(PixelCellsCase)

        class PixelCells : public testing::TestWithParam<PixelCellsCase> { };

        TEST_P(PixelCells, OnlyRowsWithAPixelSizeAboveZeroAreSorted)
        {
            const PixelCellsCase& c = GetParam();
            PictureListModel pictures;
            // wide.jpg is sound and always goes to landscape, which shows that a row left out does
            // not disturb its neighbour. The second row starts from an empty probe result and gets
            // its cells below.
            pictures.appendRows({ picture("wide.jpg", 3000, 2000),
                PictureRow::fromProbe(u"other", u"/photos/other", ProbeResult {}) });
            pictures.setCell(1, PictureColumn::WIDTH_PX, c.widthPx);
            pictures.setCell(1, PictureColumn::HEIGHT_PX, c.heightPx);

            const OrientationSort sorted = sortByOrientation(pictures);

            const QString list = QString::fromUtf8(c.list);
            // An empty word in the table means that the row belongs to no list, and it must then
            // be counted as no picture.
            EXPECT_EQ(sorted.notPictures, list.isEmpty() ? 1 : 0);
            for (const Orientation orientation : ORIENTATIONS) {
                const bool here = SortingMessage::orientationWord(orientation) == list;
                // Each list should hold the row under test if the case names that list, and
                // landscape holds wide.jpg besides. For "竖" the sizes are 1, 1 and 0 in landscape,
                // portrait and square. For "" they are 1, 0 and 0, as no orientation has an empty
                // word.
                const std::size_t expected
                    = (here ? 1U : 0U) + (orientation == Orientation::Landscape ? 1U : 0U);
                EXPECT_EQ(sorted.rows(orientation).size(), expected)
                    << SortingMessage::orientationWord(orientation).toStdString();
            }
        }

        // The sort is stricter than the bare rule, which calls two empty cells square and "abc" by
        // 5 portrait. Here both sizes must be numbers above 0 before the rule is applied, so one
        // bad cell is enough to leave the row out. Cells edited by hand count just as probed ones
        // do.
        INSTANTIATE_TEST_SUITE_P(Cases, PixelCells,
            testing::Values(PixelCellsCase { "a_file_that_is_no_picture_has_empty_cells", "", "", "" },
                PixelCellsCase { "an_empty_width_alone_leaves_it_out", "", "2000", "" },
                PixelCellsCase { "a_width_of_0_leaves_it_out", "0", "0", "" },
                PixelCellsCase { "a_negative_height_leaves_it_out", "2000", "-5", "" },
                PixelCellsCase { "a_cell_that_is_no_number_leaves_it_out", "abc", "5", "" },
                PixelCellsCase { "cells_edited_to_real_pixels_sort_as_edited", "1200", "1800", "竖" },
                PixelCellsCase { "one_pixel_by_one_pixel_is_square", "1", "1", "方" }),
            caseName<PixelCellsCase>);

        TEST(SortingMessages, TheSortSaysHowManyRowsWereNoPictures)
        {
            // The second line appears only when some row was left out; with 0 the text is the
            // plain success message.
            EXPECT_EQ(SortingMessage::sorted(0), "分类成功！");
            EXPECT_EQ(SortingMessage::sorted(3), "分类成功！\n另有 3 个文件不是可读取的图片，未分类。");
        }

        TEST(SortByOrientation, AnEmptyPictureListGivesEmptyLists)
        {
            const OrientationSort sorted = sortByOrientation(PictureListModel {});
            EXPECT_TRUE(sorted.landscape.empty() && sorted.portrait.empty() && sorted.square.empty());
        }

        // What the window does with a sorting: append to the three lists and caption them.
        void sortInto(const PictureListModel& pictures, SortedListModel& landscape, SortedListModel& portrait,
            SortedListModel& square)
        {
            // The target lists are not cleared first, so calling this again with the same pictures
            // adds the same rows once more.
            const OrientationSort sorted = sortByOrientation(pictures);
            landscape.appendRows(sorted.landscape);
            portrait.appendRows(sorted.portrait);
            square.appendRows(sorted.square);
        }

        TEST(SortedLists, CaptionsCountEveryRowAndASecondSortingDoublesThem)
        {
            PictureListModel pictures;
            for (int i = 0; i < 5; ++i)
                pictures.appendRows({ picture(QStringLiteral("w%1.jpg").arg(i), 3000, 2000) });
            // With the five wide pictures above this gives 5 landscape and 2 square rows and no
            // portrait one, so an empty list is captioned too.
            pictures.appendRows({ picture("s1.jpg", 2000, 2000), picture("s2.jpg", 1000, 1000) });
            SortedListModel landscape(Orientation::Landscape);
            SortedListModel portrait(Orientation::Portrait);
            SortedListModel square(Orientation::Square);

            sortInto(pictures, landscape, portrait, square);
            EXPECT_EQ(landscape.countCaption(), "横图片有5个");
            EXPECT_EQ(portrait.countCaption(), "竖图片有0个");
            EXPECT_EQ(square.countCaption(), "方图片有2个");

            // A second run over the same pictures appends and replaces nothing: 5 becomes 10, 2
            // becomes 4, and 0 stays 0.
            sortInto(pictures, landscape, portrait, square);
            EXPECT_EQ(landscape.countCaption(), "横图片有10个");
            EXPECT_EQ(portrait.countCaption(), "竖图片有0个");
            EXPECT_EQ(square.countCaption(), "方图片有4个");
            // After two runs the square list reads s1, s2, s1, s2, so rows 2 and 3 are the second
            // run's, in the same order as before.
            EXPECT_EQ(square.cell(2, SortedColumn::NAME), "s1.jpg");
            EXPECT_EQ(square.cell(3, SortedColumn::PATH), "/photos/s2.jpg");
        }

        TEST(SortedLists, ARowShowsOnlyItsNameAndHoldsItsPathInTheLastColumn)
        {
            SortedListModel list(Orientation::Portrait);
            // Attached before the first row goes in, so that it watches every later change. It
            // checks that the model's signals and indexes agree and ends the program on the first
            // fault.
            QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
            list.appendRows({ { "a.jpg", "/photos/a.jpg" } });
            // Appending nothing must not announce an insertion, since its last row would lie
            // before its first, which a model may not report.
            list.appendRows({});
            list.appendRows({ { "b.jpg", "/photos/b.jpg" }, { "c.jpg", "/photos/c.jpg" } });

            ASSERT_EQ(list.rowCount(), 3);
            // There are ten columns although a sorted row fills just the first and the last; the
            // eight between them have headers but stay empty.
            ASSERT_EQ(list.columnCount(), 10);
            EXPECT_EQ(list.data(list.index(1, 0)).toString(), "b.jpg");
            EXPECT_EQ(list.data(list.index(1, 9)).toString(), "/photos/b.jpg");
            for (int column = 1; column < 9; ++column)
                EXPECT_EQ(list.data(list.index(1, column)).toString(), "") << "column " << column;
            // Rows 0 to 2 exist, so 3 is one past the end and must give empty text.
            EXPECT_EQ(list.cell(3, SortedColumn::NAME), "");

            // Only the first header changes with the orientation, as the two lists built below
            // show; the path stands in column 9.
            const QStringList expected { "竖图片名称", "像素宽度", "像素高度", "宽度厘米", "高度厘米",
                "分辨率（像素/厘米）", "像素格式", "分辨率（像素/英寸）", "垂直分辨率", "图片路径" };
            for (int column = 0; column < 10; ++column)
                EXPECT_EQ(list.headerData(column, Qt::Horizontal).toString(), expected[column]);
            EXPECT_EQ(SortedListModel(Orientation::Landscape).headerData(0, Qt::Horizontal).toString(),
                "横图片名称");
            EXPECT_EQ(
                SortedListModel(Orientation::Square).headerData(0, Qt::Horizontal).toString(), "方图片名称");

            list.clear();
            EXPECT_EQ(list.rowCount(), 0);
            // Clearing leaves the model usable: the next row starts again at 0, with the tester
            // still attached.
            list.appendRows({ { "d.jpg", "/photos/d.jpg" } });
            EXPECT_EQ(list.cell(0, SortedColumn::NAME), "d.jpg");
        }

        struct OrientationTexts {
            Orientation orientation;
            const char* word;
            const char* dialogTitle;
            const char* noFolder;
        };

        TEST(SortingMessages, EachOrientationHasItsOwnTexts)
        {
            // The texts are written out in full and not built from the word, so a mistake in how a
            // message is put together shows up. The words also matter to the sorting test above,
            // which finds the expected list by them.
            const std::vector<OrientationTexts> table {
                { Orientation::Landscape, "横", "请选择横相片保存目录", "请指定横相片存放文件夹名称！" },
                { Orientation::Portrait, "竖", "请选择竖相片保存目录", "请指定竖相片存放文件夹名称！" },
                { Orientation::Square, "方", "请选择方相片保存目录", "请指定方相片存放文件夹名称！" },
            };
            for (const OrientationTexts& texts : table) {
                EXPECT_EQ(SortingMessage::orientationWord(texts.orientation), texts.word);
                EXPECT_EQ(SortingMessage::folderDialogTitle(texts.orientation), texts.dialogTitle);
                EXPECT_EQ(SortingMessage::noFolderChosen(texts.orientation), texts.noFolder);
            }
            // These two messages are the same for all orientations, so they stand outside the
            // table.
            EXPECT_EQ(SortingMessage::NO_PICTURES, "并未导入图片！请点击上方的 选择文件夹 按钮");
            EXPECT_EQ(SortingMessage::SORTED, "分类成功！");
        }

    } // namespace
} // namespace test
} // namespace cmcheck
