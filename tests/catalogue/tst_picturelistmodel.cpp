/*
 * Checks the picture list's table model from two sides: its own row and cell calls, and the Qt
 * item-model interface that views use. Each test builds its own rows, empty or made from one fixed
 * probe result, and reads back what the model holds. One test swaps in its own Qt message handler,
 * so that complaints from a model tester land in a list, which must still be empty at the end.
 * Quantity edits run as a table of cases that start from the same cell text.
 */
#include "catalogue/picturelistmodel.h"
#include "probeprinter.h"
#include "qstringprinter.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Collects Qt's warnings, where the model tester reports what it finds.
    class WarningLog {
    public:
        // Empties the list first, because it is static and outlives each log. Qt takes a plain
        // function pointer as its handler, so the lambda can capture nothing and has to write to
        // static storage. Two logs alive at once would share that list, and the second would wipe
        // what the first had gathered.
        WarningLog()
        {
            s_warnings.clear();
            m_previous
                = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                      // Warnings, critical and fatal messages are kept; debug and info output says
                      // nothing about a broken model.
                      if (type != QtDebugMsg && type != QtInfoMsg)
                          s_warnings << text;
                  });
        }
        // Puts back the handler that was active before, so later tests log as usual.
        ~WarningLog() { qInstallMessageHandler(m_previous); }
        // A copy would put the old handler back a second time when it is destroyed.
        WarningLog(const WarningLog&) = delete;
        WarningLog& operator=(const WarningLog&) = delete;

        [[nodiscard]] static QStringList warnings() { return s_warnings; }

    private:
        static inline QStringList s_warnings;
        QtMessageHandler m_previous = nullptr;
    };

    PictureRow rowNamed(const QString& name)
    {
        return PictureRow::fromProbe(
            name, "/photos/" + name, ProbeResult { true, 3000, 2000, 300, 300, 137224 });
    }

    TEST(PictureListModel, PassesTheModelTesterThroughEveryOperation)
    {
        // Declared first and so destroyed last: the handler is in place before the tester attaches
        // and stays until tester and model are gone.
        const WarningLog log;
        PictureListModel model;
        // In Warning mode a broken model rule is logged and the test runs on, so one run can
        // gather complaints about several operations.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

        EXPECT_EQ(model.appendRow(), 0);
        model.appendRows({ rowNamed("a.jpg"), rowNamed("b.jpg"), rowNamed("c.jpg") });
        model.setCell(2, PictureColumn::SIZE_NAME, "8寸");
        model.setTicked(1, true);
        // Row 0 is the empty one, so the three appended pictures are rows 1 to 3 and this ticks
        // c.jpg.
        EXPECT_TRUE(model.setData(model.index(3, PictureColumn::NAME), Qt::Checked, Qt::CheckStateRole));
        EXPECT_TRUE(model.setData(model.index(3, PictureColumn::COST), "12.5", Qt::EditRole));
        model.clear();
        // Row numbers begin at 0 again once the list has been cleared.
        EXPECT_EQ(model.appendRow(), 0);
        model.appendRows({ rowNamed("d.jpg") });

        EXPECT_EQ(log.warnings(), QStringList());
    }

    TEST(PictureListModel, AppendingToNRowsReturnsNAndTheNewRowIsEmptyAndClear)
    {
        PictureListModel model;
        model.appendRows({ rowNamed("a.jpg"), rowNamed("b.jpg") });
        EXPECT_EQ(model.appendRow(), 2);
        EXPECT_EQ(model.rowCount(), 3);
        // The quantity is empty here too, unlike in a row made from a probe, which starts with 1.
        for (int column = 0; column < PictureColumn::COUNT; ++column)
            EXPECT_EQ(model.cell(2, column), QString()) << column;
        EXPECT_FALSE(model.isTicked(2));
        EXPECT_EQ(model.data(model.index(2, 0), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    }

    TEST(PictureListModel, ShowsCellsAndTicksThroughTheModelInterface)
    {
        PictureListModel model;
        model.appendRows({ rowNamed("a.jpg") });
        EXPECT_EQ(model.data(model.index(0, PictureColumn::NAME)).toString(), "a.jpg");
        // 3000 pixels at 300 dpi are 10 inches, which is 25.4 cm.
        EXPECT_EQ(model.data(model.index(0, PictureColumn::WIDTH_CM)).toString(), "25.4");
        EXPECT_EQ(model.data(model.index(0, PictureColumn::PATH), Qt::EditRole).toString(), "/photos/a.jpg");

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        EXPECT_TRUE(model.isTicked(0));
        ASSERT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_FALSE(model.isTicked(0));
        // One signal for setting the tick and one for removing it.
        EXPECT_EQ(changed.count(), 2);

        // Only the first column carries the tick box.
        EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
        EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
        EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
        EXPECT_FALSE(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    }

    TEST(PictureListModel, AHiddenColumnKeepsWhatIsWrittenToIt)
    {
        PictureListModel model;
        model.appendRow();
        model.setCell(0, PictureColumn::PIXEL_FORMAT, "137224");
        // The text must come back as written, not rounded to 300.
        model.setCell(0, PictureColumn::DPI_Y, "299.9994");
        EXPECT_EQ(model.cell(0, PictureColumn::PIXEL_FORMAT), "137224");
        EXPECT_EQ(model.cell(0, PictureColumn::DPI_Y), "299.9994");
    }

    TEST(PictureListModel, RowsOutsideTheListReadEmptyAndIgnoreWrites)
    {
        PictureListModel model;
        model.appendRows({ rowNamed("a.jpg") });
        // With one row in the list, index 1 is the first past the end; a write there must not add
        // a row.
        model.setCell(1, 0, "x");
        model.setCell(-1, 0, "x");
        model.setTicked(5, true);
        EXPECT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.cell(1, 0), QString());
        EXPECT_EQ(model.cell(-1, 0), QString());
        EXPECT_FALSE(model.isTicked(5));
    }

    // A file listed twice (through a link, or twice by hand in a job) has both its rows.
    TEST(PictureListModel, FindsEveryRowOfAPathInListOrder)
    {
        PictureListModel model;
        model.appendRows({ rowNamed("a.jpg"), rowNamed("b.jpg"), rowNamed("a.jpg") });
        // Rows 0 and 2 share the path /photos/a.jpg, so both come back, lower index first.
        EXPECT_EQ(model.rowsWithPath(model.cell(0, PictureColumn::PATH)), (std::vector<int> { 0, 2 }));
        EXPECT_EQ(model.rowsWithPath(model.cell(1, PictureColumn::PATH)), (std::vector<int> { 1 }));
        EXPECT_TRUE(model.rowsWithPath(QStringLiteral("/nowhere.jpg")).empty());
    }

    TEST(PictureListModel, HeaderShowsTheColumnCaptions)
    {
        const PictureListModel model;
        QStringList captions;
        for (int column = 0; column < model.columnCount(); ++column)
            captions << model.headerData(column, Qt::Horizontal).toString();
        // The position in this list is the column number, so adding, removing or moving a column
        // calls for the same change here.
        EXPECT_EQ(captions,
            QStringList({ "图片名称", "宽PX", "高PX", "宽CM", "高CM", "像素/厘米", "像素格式", "像素/英寸",
                "垂直分辨率", "图片路径", "对应尺寸名称", "成本", "分辨率来源", "印刷精度", "清晰度",
                "建议尺寸", "份数", "冲印尺寸", "文件夹" }));
    }

    TEST(PictureListModel, ThePrintSizeFollowsTheMatchUntilItIsSetToAnotherSize)
    {
        PictureListModel model;
        model.appendRow();
        model.appendRow();
        // Writes the same matched size to every row, so any difference between the rows afterwards
        // comes from a size set by hand.
        const auto match = [&model](const char* size) {
            for (int row = 0; row < model.rowCount(); ++row)
                model.setCell(row, PictureColumn::SIZE_NAME, QString::fromUtf8(size));
        };
        match("6寸");
        EXPECT_EQ(model.printSize(0), u"6寸");
        match("未设置此尺寸");
        EXPECT_EQ(model.printSize(0), QString()) << "no size matched is no print size";
        match("8寸");
        EXPECT_EQ(model.printSize(0), u"8寸");

        // The typed size loses its outer spaces, and from here on row 1 no longer follows the
        // match.
        EXPECT_TRUE(model.setData(model.index(1, PictureColumn::PRINT_SIZE), QStringLiteral(" 10寸 ")));
        EXPECT_EQ(model.cell(1, PictureColumn::PRINT_SIZE), u"10寸");
        match("6寸");
        EXPECT_EQ(model.printSize(0), u"6寸");
        EXPECT_EQ(model.printSize(1), u"10寸") << "a size chosen by hand stays";

        model.setTicked(0, true);
        // Row 0 alone is ticked, so the count returned is 1.
        EXPECT_EQ(model.setTickedPrintSizes(QStringLiteral("5寸")), 1);
        EXPECT_EQ(model.printSize(0), u"5寸");
        // An empty size set by hand holds as well: the matched size of row 1 is still 6寸, yet its
        // print size reads empty.
        model.setPrintSize(1, {});
        EXPECT_EQ(model.printSize(1), QString());
    }

    TEST(PictureListModel, AScannedPictureIsOnePrint)
    {
        EXPECT_EQ(rowNamed("a.jpg").cell(PictureColumn::QUANTITY), "1");
    }

    struct QuantityEdit {
        const char* name;
        const char* typed;
        const char* kept; // the cell afterwards; it held "4"
        bool taken;
    };

    class QuantityEdited : public testing::TestWithParam<QuantityEdit> { };

    TEST_P(QuantityEdited, TakesAWholeNumberFrom1To9999AndRefusesTheRest)
    {
        const QuantityEdit& c = GetParam();
        PictureListModel model;
        model.appendRows({ rowNamed("a.jpg") });
        // The 4 differs from the 1 of a probed row and from every accepted result below, so a
        // refused edit can be told from a stored one. It is written before the spy exists, so its
        // signal is not counted.
        model.setCell(0, PictureColumn::QUANTITY, "4");
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        EXPECT_EQ(
            model.setData(model.index(0, PictureColumn::QUANTITY), QString::fromUtf8(c.typed)), c.taken);
        EXPECT_EQ(model.cell(0, PictureColumn::QUANTITY), QString::fromUtf8(c.kept));
        // A refused edit leaves the cell alone and must not announce a change to the views either.
        EXPECT_EQ(changed.count(), c.taken ? 1 : 0);
    }

    // Accepted text is stored as a plain number: " 07 " becomes 7 and the full-width ３ becomes 3.
    // The limits are tried just outside the range, with 0 and 10000, and at the upper end with
    // 9999.
    INSTANTIATE_TEST_SUITE_P(Catalogue, QuantityEdited,
        testing::Values(QuantityEdit { "a_whole_number", "3", "3", true },
            QuantityEdit { "the_largest", "9999", "9999", true },
            QuantityEdit { "spaces_and_leading_zeros_are_written_plainly", " 07 ", "7", true },
            QuantityEdit { "zero", "0", "4", false }, QuantityEdit { "beyond_9999", "10000", "4", false },
            QuantityEdit { "a_fraction", "2.5", "4", false }, QuantityEdit { "a_word", "abc", "4", false },
            QuantityEdit { "an_empty_box", "", "4", false },
            QuantityEdit { "a_negative_number", "-2", "4", false },
            QuantityEdit { "full_width_digits_as_the_number_boxes_read_them", "３", "3", true }),
        caseName<QuantityEdit>);

} // namespace
} // namespace cmcheck::test
