/*
 * Works the real window through its own controls and checks the picture list's readiness columns,
 * filter, sorting and saved options. The fixture stores two sizes before it opens the window; the
 * tests call scanFolder() themselves, as one of them has to sort the list before rows arrive.
 * Results are read in two ways: column() and cell() give the picture list in scan order, while
 * shown() gives the view after filter and sorting, so a row number from one need not fit the
 * other. Counts and order in the view may catch up after an edit, so those checks wait.
 */
#include "bytebuilder.h"
#include "catalogue/picturelistmodel.h"
#include "data/settingsfile.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "eventually.h"
#include "jpegfixtures.h"
#include "windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The real window over a size table of 6寸 and 12寸, and a folder of a print-ready 6寸
    // picture, a phone picture at 72 dpi, a small picture and a text file.
    class ReadinessWindow : public WindowTest {
    protected:
        ReadinessWindow()
        {
            SizeListModel sizes;
            SizeTableEditor editor(sizes, dataDir.path());
            EXPECT_TRUE(editor.start().ok);
            EXPECT_TRUE(editor.add({ "6寸", "15.24", "10.16", "12" }).ok);
            EXPECT_TRUE(editor.add({ "12寸", "30.48", "25.4", "30" }).ok);
            open();
        }

        // Scan order: notes.txt, phone.jpg, ready.jpg, small.jpg.
        void scanFolder()
        {
            const QString folder = pictures.path();
            (void)writeFixture(folder, "ready.jpg", writeJpeg(jpeg(1800, 1200, 300)));
            (void)writeFixture(folder, "phone.jpg", writeJpeg(jpeg(4032, 3024, 72)));
            (void)writeFixture(folder, "small.jpg", writeJpeg(jpeg(600, 400, 72)));
            (void)writeFixture(folder, "notes.txt", "not a picture");
            scan(folder, 4);
        }

        QTableView* list() const { return control<QTableView>("超级列表框1"); }

        // One column as the view shows it, top to bottom.
        QStringList shown(int column) const
        {
            // Goes through the view's model, so rows the filter hides are left out and the sort
            // order applies.
            QStringList cells;
            for (int row = 0; row < list()->model()->rowCount(); ++row)
                cells << list()->model()->index(row, column).data().toString();
            return cells;
        }

        QStringList column(int index) const
        {
            QStringList cells;
            for (int row = 0; row < window->pictures().rowCount(); ++row)
                cells << window->pictures().cell(row, index);
            return cells;
        }

        // The entries the tests use are 0 for all rows, 1 for no size set, 3 for needing a crop, 4
        // for landscape and 7 for unreadable.
        void chooseFilter(int index) { control<QComboBox>("组合框_筛选")->setCurrentIndex(index); }

        QString filterText(int index) const { return control<QComboBox>("组合框_筛选")->itemText(index); }

        void clickHeader(int section)
        {
            // A header receives the mouse on its viewport, so the position is reckoned there, 5
            // pixels into the section.
            QHeaderView* header = list()->horizontalHeader();
            const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        }

        // Types text over what the box holds and leaves it with Return.
        void typeInto(const QString& box, const QString& text)
        {
            type(box, text);
            // Return ends the editing of a line edit, and that is when the window takes the option
            // over or refuses it.
            QTest::keyClick(control<QLineEdit>(box), Qt::Key_Return);
        }

        QVariant stored(const QString& key) const
        {
            // An INI file holds its values as text, which is why a ticked box is compared with
            // "true".
            return QSettings(settingsFilePath(dataDir.path()), QSettings::IniFormat).value(key);
        }
    };

    TEST_F(ReadinessWindow, theScanAndTheCheckFillTheFourColumns)
    {
        scanFolder();
        EXPECT_EQ(column(PictureColumn::RESOLUTION_SOURCE), QStringList({ "", "JFIF", "JFIF", "JFIF" }));
        // phone.jpg has the ratio 1.33 and 12寸 has 1.2, hence the crop. small.jpg would have 600 /
        // 6 = 100 ppi on 6寸, less than the 150 that the usable limit starts at.
        EXPECT_EQ(column(PictureColumn::SUGGESTED_SIZE), QStringList({ "", "12寸（需裁切）", "6寸", "无" }));
        // Without a size name there is no print width to divide the pixels by, so the column is
        // empty until the check.
        EXPECT_EQ(column(PictureColumn::EFFECTIVE_PPI), QStringList({ "", "", "", "" }));

        QTest::mouseClick(control<QPushButton>("按钮_检查对应尺寸"), Qt::LeftButton);
        // The check goes by the size in the file. At 72 dpi phone.jpg measures 4032 / 72 × 2.54 =
        // 142.24 cm across and small.jpg 21.17 cm, so neither fits a size in the table.
        EXPECT_EQ(column(PictureColumn::SIZE_NAME),
            QStringList({ "未设置此尺寸", "未设置此尺寸", "6寸", "未设置此尺寸" }));
        // 6寸 is 15.24 / 2.54 = 6 inches wide, and 1800 / 6 = 300 ppi, above the 250 from which a
        // print counts as 清晰.
        EXPECT_EQ(column(PictureColumn::EFFECTIVE_PPI), QStringList({ "", "", "300", "" }));
        EXPECT_EQ(column(PictureColumn::QUALITY), QStringList({ "", "", "清晰", "" }));
        const QModelIndex quality = list()->model()->index(2, PictureColumn::QUALITY);
        EXPECT_EQ(quality.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    }

    TEST_F(ReadinessWindow, filterCountsFollowAnEditMadeInTheFilteredView)
    {
        scanFolder();
        QTest::mouseClick(control<QPushButton>("按钮_检查对应尺寸"), Qt::LeftButton);
        // Waits for the counts to be renewed after the check. The three rows are the two pictures
        // without a matching size and the text file, which counts too.
        EXPECT_EVENTUALLY_EQ(filterText(1), QString("未设置此尺寸（3）"));
        EXPECT_EQ(filterText(0), "全部（4）");
        EXPECT_EQ(filterText(3), "需裁切（1）");
        EXPECT_EQ(filterText(4), "横（3）");
        EXPECT_EQ(filterText(7), "无法读取（1）");

        chooseFilter(1);
        EXPECT_EQ(shown(PictureColumn::NAME), QStringList({ "notes.txt", "phone.jpg", "small.jpg" }));
        // The cell editor writes into the row it shows: small.jpg, the picture list's row 3.
        const QPoint at = list()->visualRect(list()->model()->index(2, PictureColumn::SIZE_NAME)).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
        auto* box = control<QLineEdit>("编辑框1");
        // Stops the test if no editor opened, since the keys below would then go to a hidden box.
        ASSERT_TRUE(box->isVisible());
        box->selectAll();
        // 6 is no name in the size table, but a text other than 未设置此尺寸 is enough to take the row
        // out of this filter.
        QTest::keyClicks(box, "6");
        QTest::keyClick(box, Qt::Key_Return);

        EXPECT_EVENTUALLY_EQ(window->pictures().cell(3, PictureColumn::SIZE_NAME), QString("6"));
        // Row 1 is a neighbour in the filtered view and has to keep its text.
        EXPECT_EQ(window->pictures().cell(1, PictureColumn::SIZE_NAME), "未设置此尺寸");
        EXPECT_EVENTUALLY_EQ(filterText(1), QString("未设置此尺寸（2）"));
        EXPECT_EVENTUALLY_EQ(shown(PictureColumn::NAME), QStringList({ "notes.txt", "phone.jpg" }));
    }

    TEST_F(ReadinessWindow, selectAllWithAFilterTicksOnlyTheRowsShown)
    {
        scanFolder();
        // Leaves notes.txt alone in the view, which is row 0 of the picture list.
        chooseFilter(7); // 无法读取
        QTest::mouseClick(control<QCheckBox>("选择框10"), Qt::LeftButton);
        EXPECT_TRUE(window->pictures().isTicked(0));
        for (int row = 1; row < 4; ++row)
            EXPECT_FALSE(window->pictures().isTicked(row)) << row;

        chooseFilter(0); // 全部: every row, as always
        // The box is still ticked from the filtered list, so the first click clears it and the
        // second ticks it for all four rows.
        QTest::mouseClick(control<QCheckBox>("选择框10"), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>("选择框10"), Qt::LeftButton);
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(window->pictures().isTicked(row)) << row;
    }

    TEST_F(ReadinessWindow, headerClicksSortNumbersAsNumbersAndTheThirdReturnsToScanOrder)
    {
        scanFolder();
        clickHeader(PictureColumn::WIDTH_PX);
        // Compared as text, 600 would come after 4032. The text file's empty cell sorts below the
        // numbers.
        EXPECT_EQ(shown(PictureColumn::WIDTH_PX), QStringList({ "", "600", "1800", "4032" }));
        clickHeader(PictureColumn::WIDTH_PX);
        EXPECT_EQ(shown(PictureColumn::WIDTH_PX), QStringList({ "4032", "1800", "600", "" }));

        // The file revealed is the one in the row shown, wherever the picture list keeps it.
        list()->setCurrentIndex(list()->model()->index(0, 0));
        QTest::keyClick(list(), Qt::Key_Return);
        ASSERT_EQ(desktop.revealed().size(), 1);
        // The view's row 0 is row 1 of the picture list. Taking the number over unmapped would
        // reveal notes.txt.
        EXPECT_TRUE(desktop.revealed()[0].endsWith("phone.jpg"));

        clickHeader(PictureColumn::WIDTH_PX);
        EXPECT_EQ(
            shown(PictureColumn::NAME), QStringList({ "notes.txt", "phone.jpg", "ready.jpg", "small.jpg" }));
        // Sorting rearranges the view alone, so with the sort gone both orders agree again.
        EXPECT_EQ(column(PictureColumn::NAME), shown(PictureColumn::NAME));
    }

    TEST_F(ReadinessWindow, aSortedListTakesTheScansRowsInOrderAndReSortsOnAnEditedCell)
    {
        // The sort is set while the list is still empty, so the rows have to be put in place as
        // the scan delivers them.
        clickHeader(PictureColumn::WIDTH_PX);
        scanFolder();
        EXPECT_EQ(shown(PictureColumn::WIDTH_PX), QStringList({ "", "600", "1800", "4032" }));
        // The readiness columns filled in as the rows came leave the order alone; a new number in
        // the sorted column moves its row.
        window->pictures().setCell(3, PictureColumn::WIDTH_PX, "5000"); // small.jpg
        EXPECT_EVENTUALLY_EQ(shown(PictureColumn::WIDTH_PX), QStringList({ "", "1800", "4032", "5000" }));
        clickHeader(PictureColumn::NAME);
        EXPECT_EQ(
            shown(PictureColumn::NAME), QStringList({ "notes.txt", "phone.jpg", "ready.jpg", "small.jpg" }));
        window->pictures().setCell(0, PictureColumn::NAME, "zz.txt");
        EXPECT_EVENTUALLY_EQ(
            shown(PictureColumn::NAME), QStringList({ "phone.jpg", "ready.jpg", "small.jpg", "zz.txt" }));
    }

    TEST_F(ReadinessWindow, optionsAreSavedWhenChangedAndOtherTextIsRefused)
    {
        // Nothing has been saved yet, so these are the defaults.
        EXPECT_EQ(control<QLineEdit>("编辑框_容差")->text(), "0");
        EXPECT_EQ(control<QLineEdit>("编辑框_清晰")->text(), "250");
        EXPECT_EQ(control<QLineEdit>("编辑框_可用")->text(), "150");
        EXPECT_FALSE(control<QCheckBox>("选择框_横竖互换")->isChecked());

        typeInto("编辑框_容差", "1.5");
        EXPECT_EQ(stored("matching/toleranceMm").toString(), "1.5");
        QTest::mouseClick(control<QCheckBox>("选择框_横竖互换"), Qt::LeftButton);
        EXPECT_EQ(stored("matching/rotated").toString(), "true");
        // The messages add up over the test, so the list must be empty here for the comparison
        // below to see the refusal alone.
        EXPECT_TRUE(dialogs.messages().isEmpty());

        typeInto("编辑框_清晰", "三百");
        EXPECT_EQ(
            dialogs.messages(), QStringList { "“清晰（ppi）”只能填写数字（如 1.5），“三百”不是，未保存。" });
        // The refused text gives way to the last valid value, and the file holds that same value
        // although it was not typed here.
        EXPECT_EQ(control<QLineEdit>("编辑框_清晰")->text(), "250");
        EXPECT_EQ(stored("quality/goodPpi").toString(), "250");

        // A new threshold re-judges the list at once.
        scanFolder();
        QTest::mouseClick(control<QPushButton>("按钮_检查对应尺寸"), Qt::LeftButton);
        EXPECT_EQ(window->pictures().cell(2, PictureColumn::QUALITY), "清晰");
        // ready.jpg has 300 ppi: enough for 250, too little for 320, but above the 150 for 可用. The
        // check button is not pressed again.
        typeInto("编辑框_清晰", "320");
        EXPECT_EQ(stored("quality/goodPpi").toString(), "320");
        EXPECT_EQ(window->pictures().cell(2, PictureColumn::QUALITY), "可用");
    }

    TEST_F(ReadinessWindow, theNewControlsLieInTheFreeRoomOfTheirPages)
    {
        const auto overlapsNoSibling = [](const QWidget* control) {
            for (const QObject* other : control->parentWidget()->children()) {
                // children() also returns objects that are not widgets, which the cast turns into
                // null.
                const auto* sibling = qobject_cast<const QWidget*>(other);
                // Asks whether the sibling would show if the parent did. isVisible() would be
                // false for everything on a page not in front, and overlaps there would go
                // unnoticed.
                if (sibling && sibling != control && sibling->isVisibleTo(control->parentWidget())
                    && sibling->geometry().intersects(control->geometry()))
                    return false;
            }
            // Being clear of its siblings is not enough: a control that reaches past the edge of
            // its page would be cut off.
            return control->parentWidget()->rect().contains(control->geometry());
        };
        for (const char* name : { "组合框_筛选", "透明标签_筛选", "分组框_匹配与清晰度" })
            EXPECT_TRUE(overlapsNoSibling(control(name))) << name;
    }

} // namespace
} // namespace cmcheck::test
