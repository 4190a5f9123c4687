/*
 * Drives the real window by its controls, found by object name, and compares layout, lists,
 * messages and files with what an operator should see. A fixture opens the window on a data folder
 * of its own; a test queues dialog answers, clicks or types, then reads the controls and the
 * records of the scripted dialogs and the desktop double. Those records grow through a whole test,
 * so their last entry or their size tells what one step added. Scans and copies end while events
 * are processed, so their results are waited for, while most other results are checked at once.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "eventually.h"
#include "jpegfixtures.h"
#include "recordingdesktop.h"
#include "scripteddialogs.h"
#include "sorting/sortedlistmodel.h"
#include "toolongpath.h"
#include "ui/elidedlabel.h"
#include "ui/mainwindow.h"
#include "ui/reportlist.h"
#include "ui/tabcontrol.h"
#include "ui/widgetdialogs.h"
#include "windowtest.h"
#include "windowtesting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The real window, shown on the offscreen platform, with a scripted operator.
    // Public, so that a table of cases can drive the window through it.
    class Window : public WindowTest {
    public:
        // The window is already open when a test body starts. A test that must put something in
        // the data folder first derives from WindowTest instead and calls open() itself.
        Window() { open(); }

        // Scans as every window test does, and expects the count box to show the rows too.
        void scan(const QString& folder, int expectedRows)
        {
            // The qualified name is needed, since this scan hides the one in the base class and a
            // plain call would recurse without end. The count box is then waited for separately,
            // because the base call is given only the number of rows.
            WindowTest::scan(folder, expectedRows);
            EXPECT_EVENTUALLY_EQ(control<QLineEdit>("编辑框3")->text(), QString::number(expectedRows));
        }

        // A folder with a picture 600 × 300 at 300 dpi, a text file and, in a subfolder, a
        // picture 300 × 600 at 150 dpi.
        QString pictureFolder()
        {
            // The three files cover the cases the sort tells apart: wide.jpg is 5.08 × 2.54 cm and
            // landscape, tall.jpg is 5.08 × 10.16 cm and portrait, and notes.txt is no picture. A
            // scan lists them as rows 1, 2 and 0 in that order, which is why the tests below name
            // rows by these numbers.
            const QString folder = pictures.path();
            (void)writeFixture(folder, "wide.jpg", writeJpeg(jpeg(600, 300, 300)));
            (void)writeFixture(folder, "notes.txt", "not a picture");
            // An EXPECT, because gtest's ASSERT macros return without a value and cannot stand in
            // a function that returns a string.
            EXPECT_TRUE(QDir(folder).mkdir("more"));
            (void)writeFixture(folder + "/more", "tall.jpg", writeJpeg(jpeg(300, 600, 150)));
            return folder;
        }

        void fillEditor(
            const QString& name, const QString& width, const QString& height, const QString& price)
        {
            // This only types into the boxes; the size table changes when the test presses the add
            // or modify button afterwards.
            type("编辑框_图片名称", name);
            type("编辑框2", width);
            type("编辑框4", height);
            type("编辑框5", price);
        }

        // Brings a page of 高级选择夹1 to the front by its tab, as the operator does.
        void showPage(int index)
        {
            auto* tabs = control<TabControl>("高级选择夹1");
            // tabRect gives a rectangle in the tab bar's own coordinates, so the click is sent to
            // the bar and not to the TabControl around it.
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        }

        // The texts of one column of a list, as its view shows them.
        QStringList column(const QString& list, int index) const
        {
            // Reads through the model attached to the view, so the texts are those on screen. The
            // index counts the columns of width 0 too: column 9 is the path although it takes no
            // room.
            const QAbstractItemModel* model = control<QTableView>(list)->model();
            QStringList cells;
            for (int row = 0; row < model->rowCount(); ++row)
                cells << model->index(row, index).data().toString();
            return cells;
        }

        // The first twelve cells of a row of the picture list.
        QStringList row(int index) const
        {
            QStringList cells;
            for (int column = 0; column < PictureColumn::BASIC_COUNT; ++column)
                cells << window->pictures().cell(index, column);
            return cells;
        }
    };

    // ---- Layout -------------------------------------------------------------------------

    struct ControlCase {
        std::string name;
        const char* object; // the control's object name
        // The class name with its namespace where it has one, such as cmcheck::TabControl beside
        // plain QLineEdit.
        const char* kind;
        QString parent; // the control its position is relative to; empty: the window's area
        QString caption;
        // Left, top, width and height in pixels: { 3, 352, 72, 24 } is a box of 72 × 24 whose
        // corner lies 3 to the right of and 352 below that of its parent.
        QRect geometry;
    };
    CMCHECK_PRINT_AS_NAME(ControlCase)

    class Control : public Window, public testing::WithParamInterface<ControlCase> { };

    TEST_P(Control, hasItsKindCaptionAndPlace)
    {
        const ControlCase& c = GetParam();
        expectControl(c.object, c.kind, c.caption, c.parent, c.geometry);
    }

    // Parents for the table below. Controls on a page are measured from the corner of the whole
    // tab control, tab strip included.
    const QString TABS = "高级选择夹1";
    const QString GROUP1 = "分组框1";
    const QString TABS2 = "高级选择夹2";
    const QString GROUP2 = "分组框2";

    // Controls of different pages may share a place, since one page is on show at a time:
    // picture_list and landscape_list both start at { 2, 27 }. picked_size_box lies inside the
    // rectangle of 高级选择夹2 on the same page, which does not matter because that box is kept hidden.
    // A control moved in the window needs its row here changed with it.
    INSTANTIATE_TEST_SUITE_P(Layout, Control,
        testing::Values(ControlCase { "main_tab_control", "高级选择夹1", "cmcheck::TabControl", "", "",
                            { 4, 1, 604, 439 } },
            ControlCase { "cell_editor_box", "编辑框1", "QLineEdit", "", "", { 507, 405, 96, 24 } },
            // Page "检查厘米"
            ControlCase { "picture_list", "超级列表框1", "QTableView", TABS, "", { 2, 27, 594, 324 } },
            ControlCase {
                "choose_folder_button", "按钮1", "QPushButton", TABS, "选择文件夹", { 3, 352, 72, 24 } },
            ControlCase { "folder_label", "透明标签3", "QLabel", TABS,
                "请点击“选择文件夹”，选择要检查的图片所在的文件夹", { 79, 355, 365, 23 } },
            ControlCase {
                "total_files_label", "透明标签1", "QLabel", TABS, "总文件数", { 462, 353, 70, 21 } },
            ControlCase { "file_count_box", "编辑框3", "QLineEdit", TABS, "", { 534, 350, 58, 24 } },
            ControlCase { "tool_group", "分组框1", "QGroupBox", TABS, "", { 1, 389, 603, 48 } },
            ControlCase { "sort_button", "按钮_分类横竖方", "QPushButton", GROUP1, "分类横/竖/方图片",
                { 2, 18, 105, 24 } },
            ControlCase { "check_sizes_button", "按钮_检查对应尺寸", "QPushButton", GROUP1,
                "检查对应尺寸名称", { 108, 18, 105, 24 } },
            ControlCase {
                "select_all_box", "选择框10", "QCheckBox", GROUP1, "全部选中", { 215, 19, 76, 24 } },
            ControlCase { "price_button", "按钮_计算选中图成本", "QPushButton", GROUP1, "计算选中图片成本",
                { 288, 18, 104, 24 } },
            ControlCase { "total_before_label", "透明标签16", "QLabel", GROUP1, "共", { 393, 16, 16, 24 } },
            ControlCase { "total_cost_box", "编辑框7", "QLineEdit", GROUP1, "", { 407, 17, 71, 24 } },
            ControlCase { "total_yuan_label", "透明标签15", "QLabel", GROUP1, "元", { 480, 16, 16, 24 } },
            // Page "分类保存"
            ControlCase { "landscape_list", "超级列表框2", "QTableView", TABS, "", { 2, 27, 140, 300 } },
            ControlCase { "portrait_list", "超级列表框3", "QTableView", TABS, "", { 149, 27, 140, 300 } },
            ControlCase { "square_list", "超级列表框4", "QTableView", TABS, "", { 293, 27, 140, 300 } },
            ControlCase {
                "landscape_count_label", "透明标签5", "QLabel", TABS, "横图片有：", { 4, 335, 136, 16 } },
            ControlCase {
                "portrait_count_label", "透明标签6", "QLabel", TABS, "竖图片有：", { 149, 335, 136, 16 } },
            ControlCase {
                "square_count_label", "透明标签7", "QLabel", TABS, "方图片有：", { 293, 335, 136, 16 } },
            ControlCase { "save_landscape_button", "按钮_横照片保存1", "QPushButton", TABS,
                "横图片另存为。。。", { 4, 359, 136, 24 } },
            ControlCase { "save_portrait_button", "按钮_竖照片保存1", "QPushButton", TABS,
                "竖图片另存为。。。", { 150, 359, 136, 24 } },
            ControlCase { "save_square_button", "按钮_方照片保存1", "QPushButton", TABS, "方图片另存为。。。",
                { 296, 359, 136, 24 } },
            ControlCase { "clear_landscape_button", "按钮_清空横照片", "QPushButton", TABS, "清空横图片",
                { 4, 391, 96, 24 } },
            ControlCase { "clear_portrait_button", "按钮_清空竖照片", "QPushButton", TABS, "清空竖图片",
                { 150, 391, 96, 24 } },
            ControlCase { "clear_square_button", "按钮_清空方照片", "QPushButton", TABS, "清空方图片",
                { 296, 391, 96, 24 } },
            // Page "尺寸设置"
            ControlCase { "size_list", "超级列表框5", "QTableView", TABS, "", { 2, 27, 330, 380 } },
            ControlCase { "size_editor_tab_control", "高级选择夹2", "cmcheck::TabControl", TABS, "",
                { 331, 27, 272, 188 } },
            ControlCase { "price_rule_label", "透明标签13", "QLabel", TABS,
                "如果遇到没有设置尺寸的片子价格，一平米", { 339, 225, 257, 24 } },
            ControlCase {
                "price_per_square_metre_box", "编辑框_一平米", "QLineEdit", TABS, "", { 337, 255, 64, 24 } },
            ControlCase { "price_yuan_label", "透明标签14", "QLabel", TABS, "元", { 407, 255, 16, 24 } },
            ControlCase {
                "save_price_button", "按钮_修改", "QPushButton", TABS, "修改", { 444, 253, 52, 24 } },
            ControlCase { "import_preset_button", "按钮_导入常用尺寸", "QPushButton", TABS, "导入常用尺寸…",
                { 504, 253, 96, 24 } },
            ControlCase { "picked_size_box", "编辑框6", "QLineEdit", TABS, "", { 337, 95, 200, 20 } },
            ControlCase { "size_editor_group", "分组框2", "QGroupBox", TABS2, "", { 4, 28, 263, 152 } },
            ControlCase { "size_name_label", "透明标签2", "QLabel", GROUP2, "图片名称", { 8, 18, 56, 20 } },
            ControlCase { "size_name_box", "编辑框_图片名称", "QLineEdit", GROUP2, "", { 62, 19, 179, 20 } },
            ControlCase { "width_label", "透明标签4", "QLabel", GROUP2, "图片宽", { 8, 41, 56, 20 } },
            ControlCase { "width_box", "编辑框2", "QLineEdit", GROUP2, "", { 62, 42, 147, 20 } },
            ControlCase { "width_cm_label", "透明标签8", "QLabel", GROUP2, "CM", { 216, 41, 56, 20 } },
            ControlCase { "height_label", "透明标签10", "QLabel", GROUP2, "图片高", { 8, 64, 56, 20 } },
            ControlCase { "height_box", "编辑框4", "QLineEdit", GROUP2, "", { 62, 65, 147, 20 } },
            ControlCase { "height_cm_label", "透明标签9", "QLabel", GROUP2, "CM", { 216, 64, 56, 20 } },
            ControlCase { "cost_label", "透明标签11", "QLabel", GROUP2, "成本", { 8, 89, 56, 20 } },
            ControlCase { "cost_box", "编辑框5", "QLineEdit", GROUP2, "", { 62, 90, 147, 20 } },
            ControlCase { "cost_yuan_label", "透明标签12", "QLabel", GROUP2, "元", { 217, 91, 56, 20 } },
            ControlCase { "add_button", "按钮11", "QPushButton", GROUP2, "添加", { 8, 115, 48, 24 } },
            ControlCase { "modify_button", "按钮12", "QPushButton", GROUP2, "修改", { 66, 115, 48, 24 } },
            ControlCase { "delete_button", "按钮13", "QPushButton", GROUP2, "删除", { 125, 115, 48, 24 } }),
        caseName<ControlCase>);

    TEST_F(Window, opensTitledOnTheFirstPageWithItsMenuAndTheEditorHidden)
    {
        EXPECT_EQ(window->windowTitle(), "青禾影楼图片厘米尺寸检查器");
        // The frame at the layout's place, whatever the platform draws; the inside below the
        // menu bar at the layout's size, where every control stands as laid out.
        EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(50, 50));
        EXPECT_EQ(window->centralWidget()->size(), QSize(724, 444));

        const QList<QAction*> menus = window->menuBar()->actions();
        ASSERT_EQ(menus.size(), 2);
        // Separators come out as "-", so the grouping is compared along with the texts. The
        // submenu pointer is used without a test here, so each call below has to follow an
        // ASSERT_NE on that pointer.
        const auto itemsOf = [](const QAction* menu) {
            QStringList items;
            for (const QAction* item : menu->menu()->actions())
                items << (item->isSeparator() ? QStringLiteral("-") : item->text());
            return items;
        };
        EXPECT_EQ(menus[0]->text(), "文件");
        ASSERT_NE(menus[0]->menu(), nullptr);
        // Counting from 0, index 7 is the copy by size and index 8 the separator after it, so the
        // insertion below puts the optional item between the two.
        QStringList fileItems { "选择文件夹…", "-", "打开任务…", "保存任务…", "-", "导出清单…", "导出报价单…",
            "按尺寸转存…", "-", "退出" };
        // "导出冲印文件…" follows the copy by size where the print files are built.
        if (window->form().exportPrintsAction != nullptr)
            fileItems.insert(8, QStringLiteral("导出冲印文件…"));
        EXPECT_EQ(itemsOf(menus[0]), fileItems);
        // Compared with Qt's standard key for opening, since the keys behind it depend on the
        // platform.
        EXPECT_EQ(menus[0]->menu()->actions()[0]->shortcut(), QKeySequence(QKeySequence::Open));
        EXPECT_EQ(menus[1]->text(), "使用教程与检查更新");
        ASSERT_NE(menus[1]->menu(), nullptr);
        EXPECT_EQ(itemsOf(menus[1]), QStringList({ "使用教程", "检查更新" }));

        const auto* tabs = control<TabControl>("高级选择夹1");
        ASSERT_NE(tabs, nullptr);
        QStringList pages;
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->pageCaption(i);
        EXPECT_EQ(pages, QStringList({ "检查厘米", "分类保存", "尺寸设置", "设计师工具箱" }));
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(control("超级列表框1")->isVisible());
        EXPECT_FALSE(control("超级列表框5")->isVisible());
        const auto* editorTabs = control<TabControl>("高级选择夹2");
        ASSERT_NE(editorTabs, nullptr);
        ASSERT_EQ(editorTabs->count(), 1);
        EXPECT_EQ(editorTabs->pageCaption(0), "设置尺寸");

        // isHidden() tells that the box itself was hidden. A check that isVisible() is false would
        // prove less for 编辑框6: it stands on a page that is not in front, so it would be invisible
        // even if nothing had hidden it.
        EXPECT_TRUE(control("编辑框1")->isHidden());
        EXPECT_TRUE(control("编辑框6")->isHidden());
    }

    // Switches by a click on the strip, then asks childAt for the topmost visible child over the
    // first tab. A page that covered the strip would be returned there in place of the tab bar,
    // and the operator could not click back.
    TEST_F(Window, switchingPagesShowsEachPageOverTheTabStripCorner)
    {
        auto* tabs = control<TabControl>("高级选择夹1");
        ASSERT_NE(tabs, nullptr);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
        EXPECT_EQ(tabs->currentIndex(), 2);
        EXPECT_TRUE(control("超级列表框5")->isVisible());
        EXPECT_FALSE(control("超级列表框1")->isVisible());
        // The strip stays clickable above the pages.
        EXPECT_EQ(tabs->childAt(tabs->tabBar()->tabRect(0).center()), tabs->tabBar());
    }

    struct LookCase {
        std::string name;
        const char* object; // the control's object name
        int pixelSize;
        bool bold;
        std::optional<QColor> colour; // empty: the default
    };
    CMCHECK_PRINT_AS_NAME(LookCase)

    class Look : public Window, public testing::WithParamInterface<LookCase> { };

    TEST_P(Look, isSongTiAtItsHeightWeightAndColour)
    {
        const LookCase& c = GetParam();
        const QWidget* found = control(c.object);
        ASSERT_NE(found, nullptr);
        // The captions are drawn by the tab bar, so its font is the one to compare and not that of
        // the control around it.
        if (const auto* tabs = qobject_cast<const TabControl*>(found))
            found = tabs->tabBar();
        expectSongTi(*found, c.pixelSize, c.bold, c.colour);
    }

    INSTANTIATE_TEST_SUITE_P(Fonts, Look,
        testing::Values(LookCase { "total_files_label", "透明标签1", 16, false, std::nullopt },
            LookCase { "folder_label", "透明标签3", 11, true, QColor(255, 0, 0) },
            LookCase { "price_rule_label", "透明标签13", 12, true, QColor(0, 0, 0) },
            LookCase { "main_tab_strip", "高级选择夹1", 12, false, std::nullopt },
            LookCase { "size_editor_tab_strip", "高级选择夹2", 12, false, std::nullopt },
            LookCase { "a_button_in_the_default_font", "按钮1", 12, false, std::nullopt }),
        caseName<LookCase>);

    // Every 透明标签 of the layout, the side panel's included; one the window no longer has
    // fails rather than being skipped.
    TEST_F(Window, labelsHaveNoBackgroundOfTheirOwn)
    {
        // Names are collected instead of stopping at the first gap, so one run reports every label
        // that is missing as well as every label with a background.
        QStringList missing;
        for (int number : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20 }) {
            const QString name = QStringLiteral("透明标签%1").arg(number);
            const auto* label = window->findChild<QLabel*>(name);
            if (!label) {
                missing << name;
                continue;
            }
            EXPECT_FALSE(label->autoFillBackground()) << name.toStdString();
            // This attribute promises Qt that the widget paints all of its pixels itself, so what
            // lies behind the label would no longer be drawn.
            EXPECT_FALSE(label->testAttribute(Qt::WA_OpaquePaintEvent)) << name.toStdString();
        }
        EXPECT_EQ(missing, QStringList {});
    }

    struct ListCase {
        std::string name;
        const char* object; // the control's object name
        QStringList captions;
        // In pixels. A width of 0 keeps a column's data in the model while nothing of it shows, as
        // with the path in column 9 of the picture list.
        QList<int> widths;
        bool ticks;
    };
    CMCHECK_PRINT_AS_NAME(ListCase)

    class ListColumns : public Window, public testing::WithParamInterface<ListCase> { };

    // Checked once shown, when a stretched last section would have taken the free width.
    TEST_P(ListColumns, haveTheirCaptionsAndWidthsAndTicksOnlyInThePictureList)
    {
        const ListCase& c = GetParam();
        // Looked up as a ReportList, so a plain table view under this name would fail the
        // assertion below.
        auto* list = control<ReportList>(c.object);
        ASSERT_NE(list, nullptr);
        QAbstractItemModel* model = list->model();
        ASSERT_EQ(model->columnCount(), c.captions.size());
        QStringList captions;
        QList<int> widths;
        for (int column = 0; column < model->columnCount(); ++column) {
            captions << model->headerData(column, Qt::Horizontal).toString();
            widths << list->columnWidth(column);
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(widths, c.widths);

        // Flags are asked of a real cell, so the list needs a row first. How one gets in depends
        // on the model: the picture list is filled through the window, the size list and the
        // sorted lists through their own types.
        if (c.ticks) {
            (void)window->pictures().appendRow(); // the picture list, shown through its view
        } else if (auto* sizes = qobject_cast<SizeListModel*>(model)) {
            sizes->setEntries({ SizeEntry { "6寸", 15.24F, 10.16F, 12.5F } });
        } else {
            // A model that is none of the three known types stops the case here instead of being
            // used through a null pointer.
            auto* sorted = qobject_cast<SortedListModel*>(model);
            ASSERT_NE(sorted, nullptr);
            sorted->appendRows({ { "a.jpg", "/a.jpg" } });
        }
        EXPECT_EQ(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsUserCheckable), c.ticks);
    }

    // The three sorted lists differ in the caption of their first column only; the other nine are
    // shared, so a change here reaches all three.
    QStringList sortedCaptions(const QString& first)
    {
        return { first, "像素宽度", "像素高度", "宽度厘米", "高度厘米", "分辨率（像素/厘米）", "像素格式",
            "分辨率（像素/英寸）", "垂直分辨率", "图片路径" };
    }

    // Ten widths to match the ten captions above. The zeros fall on columns 6, 8 and 9: the pixel
    // format, the vertical resolution and the path.
    const QList<int> SORTED_WIDTHS { 200, 100, 100, 100, 100, 130, 0, 130, 0, 0 };

    INSTANTIATE_TEST_SUITE_P(Lists, ListColumns,
        testing::Values(
            ListCase { "picture_list", "超级列表框1",
                { "图片名称", "宽PX", "高PX", "宽CM", "高CM", "像素/厘米", "像素格式", "像素/英寸",
                    "垂直分辨率", "图片路径", "对应尺寸名称", "成本", "分辨率来源", "印刷精度", "清晰度",
                    "建议尺寸", "份数", "冲印尺寸", "文件夹" },
                { 100, 50, 50, 50, 50, 70, 0, 70, 0, 0, 90, 60, 90, 60, 50, 110, 50, 80, 120 }, true },
            ListCase { "landscape_list", "超级列表框2", sortedCaptions("横图片名称"), SORTED_WIDTHS, false },
            ListCase { "portrait_list", "超级列表框3", sortedCaptions("竖图片名称"), SORTED_WIDTHS, false },
            ListCase { "square_list", "超级列表框4", sortedCaptions("方图片名称"), SORTED_WIDTHS, false },
            ListCase { "size_list", "超级列表框5", { "图片名称", "宽CM", "高CM", "成本（元）" },
                { 150, 50, 50, 75 }, false }),
        caseName<ListCase>);

    // ---- Folder scan ----------------------------------------------------------------------

    TEST_F(Window, scanListsEveryFileWithItsMeasuresUntickedAndShowsFolderAndCount)
    {
        const QString folder = pictureFolder();
        // The label shows the folder in native form with a separator at its end, and that same
        // text is the start of each path expected below.
        const QString shown = QDir::toNativeSeparators(folder) + QDir::separator();
        scan(folder, 3);

        EXPECT_EQ(dialogs.folderTitles(), QStringList { "请选择输出目录" });
        EXPECT_EQ(control<QLabel>("透明标签3")->text(), shown);
        // A folder's own files in name order, then its subfolders'; a file that is not a
        // picture keeps its name and path only. 600 px at 300 dpi is 5.08 cm, 118 px/cm.
        EXPECT_EQ(row(0),
            QStringList({ "notes.txt", "", "", "", "", "", "", "", "", shown + "notes.txt", "", "" }));
        const QStringList wide = row(1);
        // The slices mid(0, 6) and mid(7) leave out column 6, the pixel format, which is not
        // compared here. 300 px at 300 dpi is 2.54 cm, the height expected for wide.jpg.
        EXPECT_EQ(wide.mid(0, 6), QStringList({ "wide.jpg", "600", "300", "5.08", "2.54", "118" }));
        EXPECT_EQ(wide.mid(7), QStringList({ "300", "300", shown + "wide.jpg", "", "" }));
        const QStringList tall = row(2);
        const QString tallPath = shown + "more" + QDir::separator() + "tall.jpg";
        // At 150 dpi the same formula gives 300 / 150 × 2.54 = 5.08 and 600 / 150 × 2.54 = 10.16
        // cm; 150 / 2.54 is 59.06 pixels a centimetre, shown as 59.
        EXPECT_EQ(tall.mid(0, 6), QStringList({ "tall.jpg", "300", "600", "5.08", "10.16", "59" }));
        EXPECT_EQ(tall.mid(7), QStringList({ "150", "150", tallPath, "", "" }));
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(window->pictures().isTicked(i));
        // The rows above were read from the window's own model; this confirms that the view on
        // screen shows as many.
        EXPECT_EQ(control<QAbstractItemView>("超级列表框1")->model()->rowCount(), 3);
    }

    TEST_F(Window, scanSaysWhatItCouldNotReadOnceItIsOver)
    {
        (void)writeFixture(pictures.path(), "wide.jpg", writeJpeg(jpeg(600, 300, 300)));
        const TooLongPath tooLong(pictures.path());
        // An empty path means no file could be set up beyond the limit, so the test is skipped
        // instead of passing without having tried anything.
        if (tooLong.deepest().isEmpty())
            GTEST_SKIP() << "this platform gives no path length limit to test against";
        const QString file = tooLong.deepest() + QString::fromStdString(TooLongPath::fileName());
        const QString folder
            = tooLong.deepest() + QString::fromStdString(TooLongPath::folderName()) + QDir::separator();

        scan(pictures.path(), 2); // the picture, and the file that is named but cannot be opened

        // Both entries are counted, although only the file got a row: the folder is named in the
        // message alone. The message puts the folder first and the file after it.
        EXPECT_EVENTUALLY_EQ(
            dialogs.messages(), QStringList { "有 2 个文件或文件夹无法读取：\n" + folder + "\n" + file });
    }

    TEST_F(Window, cancelledFolderDialogKeepsTheListLabelAndCount)
    {
        const QString folder = pictureFolder();
        scan(folder, 3);
        const QString label = control<QLabel>("透明标签3")->text();

        // The answer queued for the scan is used up, so this dialog returns an empty path, which
        // is a cancel. The two recorded titles below show that it was really opened.
        QTest::mouseClick(control<QPushButton>("按钮1"), Qt::LeftButton);

        EXPECT_EQ(dialogs.folderTitles().size(), 2);
        EXPECT_EQ(window->pictures().rowCount(), 3);
        EXPECT_EQ(control<QLabel>("透明标签3")->text(), label);
        EXPECT_EQ(control<QLineEdit>("编辑框3")->text(), "3");
    }

    TEST_F(Window, secondScanReplacesTheRowsAndUnticksThemKeepingColumnWidths)
    {
        scan(pictureFolder(), 3);
        // Ticks all three rows, so that the unticked row after the second scan is a change and not
        // merely the state the list started in.
        QTest::mouseClick(control<QCheckBox>("选择框10"), Qt::LeftButton);
        QTemporaryDir other;
        (void)writeFixture(other.path(), "only.jpg", writeJpeg({}));

        scan(other.path(), 1);

        EXPECT_EQ(row(0)[0], "only.jpg");
        EXPECT_FALSE(window->pictures().isTicked(0));
        // The box keeps its check mark although the new row is unticked: a scan replaces the rows
        // and does not touch the box.
        EXPECT_TRUE(control<QCheckBox>("选择框10")->isChecked());
        // Column 9, the path, still has width 0 and column 11 its 60, the widths the list was laid
        // out with.
        EXPECT_EQ(control<QTableView>("超级列表框1")->columnWidth(9), 0);
        EXPECT_EQ(control<QTableView>("超级列表框1")->columnWidth(11), 60);
    }

    TEST_F(Window, pressingChooseFolderAgainWhileAScanRunsAsksNothing)
    {
        const QString folder = pictureFolder();
        // Two answers are queued on purpose for a single expected dialog: were the second click to
        // ask as well, it would get a folder and show up as a second title.
        dialogs.answerFolder(folder);
        dialogs.answerFolder(folder);
        auto* button = control<QPushButton>("按钮1");

        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);

        EXPECT_EQ(dialogs.folderTitles().size(), 1);
        // Also lets the running scan finish before the window is taken down.
        EXPECT_EVENTUALLY_EQ(window->pictures().rowCount(), 3);
    }

    // ---- Picture list interactions ----------------------------------------------------------

    TEST_F(Window, selectAllTicksEveryRowAndUntickingUnticksEvenRowsTickedOneByOne)
    {
        scan(pictureFolder(), 3);
        auto* selectAll = control<QCheckBox>("选择框10");
        PictureListModel& model = window->pictures();

        QTest::mouseClick(selectAll, Qt::LeftButton);
        EXPECT_TRUE(model.isTicked(0) && model.isTicked(1) && model.isTicked(2));

        QTest::mouseClick(selectAll, Qt::LeftButton);
        EXPECT_FALSE(model.isTicked(0) || model.isTicked(1) || model.isTicked(2));

        // The select-all box is unchecked at this point, so clearing a row ticked by hand takes
        // two clicks: the first ticks all rows, the second unticks all of them.
        model.setTicked(1, true);
        QTest::mouseClick(selectAll, Qt::LeftButton);
        QTest::mouseClick(selectAll, Qt::LeftButton);
        EXPECT_FALSE(model.isTicked(1));
    }

    class Editing : public Window {
    public:
        // Double-clicks the cell of the picture list, which becomes the current row.
        void doubleClickCell(int rowIndex, int column)
        {
            auto* list = control<QTableView>("超级列表框1");
            // visualRect is in the coordinates of the viewport, which is why the mouse events go
            // to the viewport. The cell has to be in view, since the click lands at the centre of
            // its rectangle.
            const QPoint at = list->visualRect(list->model()->index(rowIndex, column)).center();
            // The plain click comes first, as with a real mouse, and makes the row current before
            // the double click opens the box.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        }

        QLineEdit* box() const { return control<QLineEdit>("编辑框1"); }
    };

    TEST_F(Editing, doubleClickOpensTheBoxOverTheCellLoadedWithItsText)
    {
        scan(pictureFolder(), 3);
        doubleClickCell(1, 3);

        ASSERT_TRUE(box()->isVisible());
        EXPECT_EQ(box()->text(), "5.08");
        EXPECT_TRUE(box()->hasFocus());
        auto* list = control<QTableView>("超级列表框1");
        QRect cell = list->visualRect(list->model()->index(1, 3));
        // The box stands in the window's area, while the cell's rectangle is relative to the
        // list's viewport; without this mapping the two could not be compared.
        cell.moveTopLeft(list->viewport()->mapTo(window->centralWidget(), cell.topLeft()));
        const QRect editor = box()->geometry();
        // The cell's grid lines, right and below, are a pixel past its visual rectangle.
        cell.adjust(0, 0, 1, 1);
        // The box may be smaller than the cell but must not reach outside it, so the edges are
        // compared one by one instead of asking for an equal rectangle.
        EXPECT_TRUE(cell.contains(editor.center()));
        EXPECT_GE(editor.left(), cell.left());
        EXPECT_LE(editor.right(), cell.right());
        EXPECT_GE(editor.top(), cell.top());
        EXPECT_LE(editor.bottom(), cell.bottom() + 1);
    }

    TEST_F(Editing, enterWritesTheTextIntoTheCellAndHidesTheBox)
    {
        scan(pictureFolder(), 3);
        doubleClickCell(1, 3);
        // The box opens with the cell's text in it. Selecting all makes the keys replace 5.08
        // instead of adding to it.
        box()->selectAll();
        QTest::keyClicks(box(), "6.5");
        QTest::keyClick(box(), Qt::Key_Return);

        // Waited for, so the test does not depend on whether the text is written within the key
        // press or by an event that follows it.
        EXPECT_EVENTUALLY_EQ(window->pictures().cell(1, 3), QString("6.5"));
        EXPECT_TRUE(box()->isHidden());
        // The height keeps its measured value: a corrected width does not rescale it.
        EXPECT_EQ(window->pictures().cell(1, 4), "2.54");
    }

    TEST_F(Editing, escapeDoesNothingAndLeavingTheBoxWritesTheText)
    {
        scan(pictureFolder(), 3);
        doubleClickCell(2, 0);
        box()->selectAll();
        // An input method delivers a finished text as a commit string and not as single keys; this
        // event does the same for Chinese characters.
        QInputMethodEvent typed;
        typed.setCommitString("横幅.jpg");
        QApplication::sendEvent(box(), &typed);
        QTest::keyClick(box(), Qt::Key_Escape);
        // Escape must neither close the box nor lose the typed text, and the cell still shows the
        // old name. The text is written only when the focus leaves, below.
        EXPECT_TRUE(box()->isVisible());
        EXPECT_EQ(window->pictures().cell(2, 0), "tall.jpg");

        control("编辑框3")->setFocus();

        EXPECT_EVENTUALLY_EQ(window->pictures().cell(2, 0), QString("横幅.jpg"));
        EXPECT_TRUE(box()->isHidden());
    }

    // Whatever takes the edited cell from under the box commits the text into that cell, as a
    // click elsewhere does, and hides the box; keys typed afterwards reach no cell.
    struct LeaveCase {
        std::string label;
        // A plain function pointer, so the lambdas in the table can capture nothing and work on
        // the window through the fixture they are given.
        void (*leave)(Editing& test);
        bool keepsRows = true; // false: the rows are replaced, the edited one with them
    };

    class EditorLeft : public Editing, public testing::WithParamInterface<LeaveCase> { };

    TEST_P(EditorLeft, commitsIntoItsOwnCellAndHides)
    {
        // Enough rows for the list to scroll.
        for (int i = 0; i < 40; ++i) {
            // Rows are added straight to the model, without a scan. Each gets 25.4 in column 3, so
            // a later 30 or 77 in that column can only come from the box.
            const int added = window->pictures().appendRow();
            window->pictures().setCell(added, 0, QString("p%1.jpg").arg(added));
            window->pictures().setCell(added, 3, "25.4");
        }
        doubleClickCell(1, 3);
        ASSERT_TRUE(box()->isVisible());
        // The text is typed but not yet committed: whether it reaches row 1 depends on the step
        // that follows.
        box()->selectAll();
        QTest::keyClicks(box(), "30");

        GetParam().leave(*this);

        EXPECT_EVENTUALLY_EQ(box()->isHidden(), true);
        if (GetParam().keepsRows) {
            // Looked at only where row 1 is still the edited row; after a new scan the list has a
            // single row and the edited one is gone.
            EXPECT_EQ(window->pictures().cell(1, 3), "30");
        }
        // Keys typed on write nowhere: not through a stale box, nor through a control that
        // took the focus from it.
        QTest::keyClicks(box(), "77");
        // Return would commit the 77 if the hidden box were still tied to a cell.
        QTest::keyClick(box(), Qt::Key_Return);
        // No widget may have the focus, in which case there is nothing more to type into. Where
        // one has it, the keys go through the control that the operator's next key press would
        // reach.
        if (QWidget* focused = QApplication::focusWidget()) {
            QTest::keyClicks(focused, "77");
            QTest::keyClick(focused, Qt::Key_Return);
        }
        // A Return that landed on a control which opens a web address would have left an entry
        // here.
        EXPECT_TRUE(desktop.opened().isEmpty());
        QStringList widths;
        for (int rowIndex = 0; rowIndex < window->pictures().rowCount(); ++rowIndex)
            widths << window->pictures().cell(rowIndex, 3);
        // Counting over the whole column also catches a commit into the wrong row. Exactly one
        // cell holds 30 where the rows were kept, and none where they were replaced.
        EXPECT_EQ(widths.count("30"), GetParam().keepsRows ? 1 : 0) << widths.join(' ').toStdString();
        // Searched in the joined text, so a 77 appended to another number, such as 3077, is found
        // as well.
        EXPECT_FALSE(widths.join(' ').contains("77"));
    }

    // Each entry is a way to take the cell from under the box without pressing Return or setting
    // the focus directly. The last field is left out where the rows stay and given as false for
    // the new scan, the one case that replaces them.
    INSTANTIATE_TEST_SUITE_P(Editing, EditorLeft,
        testing::Values(LeaveCase { "tab_of_another_page_clicked",
                            [](Editing& test) {
                                auto* tabs = test.control<TabControl>("高级选择夹1");
                                QTest::mouseClick(
                                    tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(2).center());
                            } },
            LeaveCase { "list_scrolled_by_the_wheel",
                [](Editing& test) {
                    auto* list = test.control<QTableView>("超级列表框1");
                    const QPoint at = list->viewport()->rect().center();
                    // The angle delta of -120 is one notch of an ordinary wheel and scrolls the
                    // list down. The event is sent to the viewport, which is where a view receives
                    // its wheel events.
                    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(list->viewport(), &wheel);
                    // Without this the case could pass on a list that never scrolled.
                    EXPECT_GT(list->verticalScrollBar()->value(), 0);
                } },
            LeaveCase { "list_resized",
                [](Editing& test) {
                    auto* list = test.control<QTableView>("超级列表框1");
                    // The box was placed from the cell's position in the old layout, so a change
                    // of the list's size has to end the edit too.
                    list->resize(list->width() + 40, list->height() + 40);
                } },
            LeaveCase { "column_widened",
                [](Editing& test) { test.control<QTableView>("超级列表框1")->setColumnWidth(0, 160); } },
            LeaveCase { "new_scan_chosen",
                [](Editing& test) {
                    QTemporaryDir other;
                    (void)writeFixture(other.path(), "only.jpg", writeJpeg({}));
                    // scan returns only after waiting for the single row, so the temporary folder
                    // is not removed while it is still being read.
                    test.scan(other.path(), 1);
                },
                false },
            LeaveCase {
                "sort_button_switches_the_page", [](Editing& test) { test.press("按钮_分类横竖方"); } }),
        [](const testing::TestParamInfo<LeaveCase>& row) { return row.param.label; });

    TEST_F(Editing, afterEnterTheListHasTheFocusOnTheEditedRow)
    {
        scan(pictureFolder(), 3);
        doubleClickCell(1, 3);
        box()->selectAll();
        QTest::keyClicks(box(), "6.5");
        QTest::keyClick(box(), Qt::Key_Return);

        auto* list = control<QTableView>("超级列表框1");
        // The focus may come back to the list after the key press has been handled, so it is
        // waited for before keys are sent.
        EXPECT_EVENTUALLY_EQ(list->hasFocus(), true);
        EXPECT_EQ(list->currentIndex().row(), 1);
        // The keys work at once.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), 2);
        // Moving on with the arrow key leaves the committed text as it is.
        EXPECT_EQ(window->pictures().cell(1, 3), "6.5");
    }

    TEST_F(Editing, doubleClickOnAWidth0ColumnBoundaryOpensNothing)
    {
        scan(pictureFolder(), 3);
        // The place of the double click follows from the column widths: 100 + 4 × 50 + 70 = 370
        // for columns 0 to 5.
        auto* list = control<QTableView>("超级列表框1");
        // Columns 0 to 5 end at 370, where the width-0 column 6 sits.
        const int y = list->visualRect(list->model()->index(0, 0)).center().y();
        // A click well inside column 0 makes the row current first, so what is tested is the
        // double click at x = 370, right at the boundary, and not a list without a current row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, y));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(370, y));
        EXPECT_TRUE(box()->isHidden());
    }

    TEST_F(Window, enterOnARowRevealsItsFileAsOnePath)
    {
        const QString folder = pictureFolder();
        scan(folder, 3);
        auto* list = control<QTableView>("超级列表框1");
        list->setFocus();
        // Row 2 is tall.jpg, the file in the subfolder, so the path handed on must be the full one
        // and not the chosen folder with a name added.
        list->setCurrentIndex(list->model()->index(2, 0));

        QTest::keyClick(list, Qt::Key_Return);

        // Compared as a list, so a path split into several calls, or a second call, would fail.
        EXPECT_EQ(desktop.revealed(), QStringList { window->pictures().cell(2, PictureColumn::PATH) });
        EXPECT_TRUE(desktop.revealed()[0].endsWith("tall.jpg"));
    }

    TEST_F(Window, contextMenuItemRevealsTheCurrentRowsFile)
    {
        scan(pictureFolder(), 3);
        auto* list = control<QTableView>("超级列表框1");
        list->setCurrentIndex(list->model()->index(1, 0));
        // A widget's actions are what its context menu offers. Triggering one directly runs the
        // same command without opening the menu, and the fixed order matters because the test
        // picks by position.
        const QList<QAction*> actions = list->actions();
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions[0]->text(), "打开文件所在位置");
        EXPECT_EQ(actions[1]->text(), "预览");
        EXPECT_EQ(actions[2]->text(), "勾选图片的冲印尺寸");

        actions[0]->trigger();

        EXPECT_EQ(desktop.revealed(), QStringList { window->pictures().cell(1, PictureColumn::PATH) });
    }

    TEST_F(Window, revealWithoutAFileManagerSaysSoWithThePath)
    {
        scan(pictureFolder(), 3);
        // With fail set, the double still records the path but returns false, as a desktop without
        // a file manager would.
        desktop.fail = true;
        auto* list = control<QTableView>("超级列表框1");
        list->setFocus();
        list->setCurrentIndex(list->model()->index(1, 0));

        QTest::keyClick(list, Qt::Key_Return);

        // The message has to give the path itself, so that the operator can find the file by hand.
        EXPECT_EQ(dialogs.messages(),
            QStringList { "无法打开文件所在位置：" + window->pictures().cell(1, PictureColumn::PATH) });
        EXPECT_EQ(dialogs.messageKinds(), QList<MessageKind> { MessageKind::Warning });
    }

    TEST_F(Window, aLongFolderPathIsCutInTheMiddleAndShownWholeAsItsTooltip)
    {
        QTemporaryDir top;
        // The last folder name matters most to the operator, so the checks below ask for it whole,
        // for the first three characters of the path, and for an ellipsis between them.
        const QString deep = top.path() + "/2026 年 12 月 客户原片 婚纱 外景 第二批 精修完成/客户 07 王女士";
        ASSERT_TRUE(QDir().mkpath(deep));
        // The new folder is empty, so no rows are expected; what is wanted is the label's text.
        scan(deep, 0);

        auto* label = control<ElidedLabel>("透明标签3");
        ASSERT_NE(label, nullptr);
        const QString whole = QDir::toNativeSeparators(deep) + QDir::separator();
        EXPECT_EQ(label->text(), whole);
        const QString shown = label->shownText();
        EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString("客户 07 王女士") + QDir::separator())) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(whole.left(3))) << shown.toStdString();
        // The shortened text must fit the label's inner width, measured in the label's own font.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());

        // The tooltip event is sent by hand, so the test needs neither a real pointer nor the
        // usual delay. The tooltip is one for the whole application and is hidden again below to
        // keep it out of later tests.
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label, &hover);
        EXPECT_EQ(QToolTip::text(), whole);
        QToolTip::hideText();

        // The hint before any scan fits, and is shown as it is.
        window.reset();
        window.emplace(dialogs, desktop, dataDir.path());
        const auto* hint = control<ElidedLabel>("透明标签3");
        EXPECT_EQ(hint->shownText(), hint->text());
    }

    TEST_F(Window, revealWithoutACurrentRowDoesNothing)
    {
        // No scan has run, so the list is empty and has no current index; Return must then hand
        // nothing to the desktop.
        auto* list = control<QTableView>("超级列表框1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(desktop.revealed().isEmpty());
    }

    // ---- Size table editor and price per square metre ---------------------------------------

    class SizeEditor : public Window {
    protected:
        // Brings the page 尺寸设置 to the front, index 2 counting from 0, because clicks on its list
        // and buttons need them to be on show.
        SizeEditor() { control<TabControl>("高级选择夹1")->setCurrentIndex(2); }

        void pickSize(int row)
        {
            // Picks by a real click, so the boxes are filled in the way the operator fills them.
            auto* list = control<QTableView>("超级列表框5");
            const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        }

        QStringList editorTexts() const
        {
            QStringList texts;
            // The order is the name to be stored, the hidden box 编辑框6 with the name last picked,
            // then width, height and cost.
            for (const char* box : { "编辑框_图片名称", "编辑框6", "编辑框2", "编辑框4", "编辑框5" })
                texts << control<QLineEdit>(box)->text();
            return texts;
        }

        // Every row of 超级列表框5 as its view shows it.
        QList<QStringList> sizeRows() const
        {
            const QAbstractItemModel* model = control<QTableView>("超级列表框5")->model();
            QList<QStringList> rows;
            for (int row = 0; row < model->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < model->columnCount(); ++column)
                    cells << model->index(row, column).data().toString();
                rows << cells;
            }
            return rows;
        }
    };

    TEST_F(SizeEditor, firstStartCreatesBothDataFilesWithAnEmptySizeListAndPrice)
    {
        // Nothing has been pressed yet: opening the window is enough to create the files.
        EXPECT_TRUE(QFile::exists(dataDir.filePath("tupianchicun.edb")));
        EXPECT_TRUE(QFile::exists(dataDir.filePath("xzsz.edb")));
        EXPECT_TRUE(sizeRows().isEmpty());
        // Empty and not 0: no price has been set so far.
        EXPECT_EQ(control<QLineEdit>("编辑框_一平米")->text(), "");
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }

    TEST_F(SizeEditor, addModifyDeleteAndPriceGoThroughTheBoxesAndSurviveARestart)
    {
        fillEditor("6寸", "15.24", "10.16", "12.5");
        press("按钮11");
        fillEditor("7寸", "17.78", "12.7", "15");
        press("按钮11");
        EXPECT_EQ(sizeRows(),
            QList<QStringList>({ { "6寸", "15.24", "10.16", "12.5" }, { "7寸", "17.78", "12.7", "15" } }));

        // Picking fills 编辑框6 as well as the name box. That second copy is what finds the row again
        // after the name box has been changed, so 6寸 can be renamed to 六寸 below.
        pickSize(0);
        EXPECT_EQ(editorTexts(), QStringList({ "6寸", "6寸", "15.24", "10.16", "12.5" }));
        type("编辑框_图片名称", "六寸");
        type("编辑框2", "15.2");
        press("按钮12");
        // Delete goes by the name box, not by the row picked.
        type("编辑框_图片名称", "7寸");
        press("按钮13");
        EXPECT_EQ(sizeRows(), QList<QStringList>({ { "六寸", "15.2", "10.16", "12.5" } }));
        EXPECT_EQ(control<QLineEdit>("编辑框6")->text(), "6寸") << "kept until a row is picked";

        type("编辑框_一平米", "0.5");
        press("按钮_修改");
        // A price typed but not saved goes back to the stored one at the next refill.
        type("编辑框_一平米", "9");
        // Deletes 7寸 a second time. Nothing is found, hence the last message, yet the refill still
        // takes place and the price box returns from 9 to the stored 0.5.
        press("按钮13");
        EXPECT_EQ(control<QLineEdit>("编辑框_一平米")->text(), "0.5");
        // One message for each press, in order: two sizes added, one modified, one deleted, the
        // price saved, and the delete that found nothing.
        EXPECT_EQ(dialogs.messages(),
            QStringList({ "添加成功！", "添加成功！", "修改成功！", "删除成功！", "修改成功！",
                "没有找到名称为“7寸”的尺寸，未删除任何记录。" }));

        window.reset();
        // A fresh set of dialogs, so the check below sees only what the second start says and not
        // the messages of the first window.
        ScriptedDialogs restarted;
        window.emplace(restarted, desktop, dataDir.path());
        EXPECT_EQ(sizeRows(), QList<QStringList>({ { "六寸", "15.2", "10.16", "12.5" } }));
        EXPECT_EQ(control<QLineEdit>("编辑框_一平米")->text(), "0.5");
        EXPECT_TRUE(restarted.messages().isEmpty());
        window.reset(); // before the dialogs it answers to
    }

    TEST_F(SizeEditor, modifyWithoutAPickedRowSaysSoAndChangesNothing)
    {
        fillEditor("8寸", "20", "25", "12.5");
        press("按钮11");
        // No row has been picked, so 编辑框6 is empty. Modify looks for the empty name, finds none
        // and leaves the width at 20, although the name box still reads 8寸.
        type("编辑框2", "30");
        press("按钮12");
        EXPECT_EQ(sizeRows(), QList<QStringList>({ { "8寸", "20", "25", "12.5" } }));
        EXPECT_EQ(dialogs.messages().last(), "没有找到名称为“”的尺寸，未做修改。");
    }

    TEST_F(SizeEditor, importPresetOffersTheSetsAndAddsThePickedOneBothWaysKeepingTheSizesThere)
    {
        fillEditor("A4", "20", "30", "5");
        press("按钮11");
        press("按钮_导入常用尺寸"); // cancelled: nothing added, nothing said
        dialogs.answerItem("国际纸张");
        press("按钮_导入常用尺寸");

        // Two equal lists, because the cancelled dialog is recorded as well as the answered one.
        EXPECT_EQ(
            dialogs.itemsOffered(), QList<QStringList>(2, QStringList({ "照片冲印", "证件照", "国际纸张" })));
        // The set has four papers, each in both directions, which makes 8 sizes. A4 is there
        // already as 20 × 30, so one direction is skipped and the other added from the row in the
        // table, with its own measures and cost: 30 × 20 at 5. The other six are new and cost 0,
        // hence 7 added and 1 skipped.
        EXPECT_EQ(sizeRows(),
            QList<QStringList>({ { "A4", "20", "30", "5" }, { "A6", "10.5", "14.8", "0" },
                { "A6", "14.8", "10.5", "0" }, { "A5", "14.8", "21", "0" }, { "A5", "21", "14.8", "0" },
                { "A4", "30", "20", "5" }, { "A3", "29.7", "42", "0" }, { "A3", "42", "29.7", "0" } }));
        EXPECT_EQ(
            dialogs.messages(), QStringList({ "添加成功！", "已导入 7 个尺寸，跳过 1 个已有的尺寸。" }));
    }

    // A data file that cannot be read is reported once at start and left byte for byte.
    struct DataFileCase {
        std::string name;
        const char* file;
    };
    CMCHECK_PRINT_AS_NAME(DataFileCase)

    class DamagedDataFile : public testing::TestWithParam<DataFileCase> { };

    TEST_P(DamagedDataFile, isReportedAtStartAndLeftAsItWas)
    {
        (void)testApplication();
        // The folder holds only the damaged file; the other data file is missing and is simply
        // created, so one message is expected and not two.
        QTemporaryDir dir;
        const QString path = dir.filePath(GetParam().file);
        const QByteArray damaged("一平米 30 元");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        // Closed before the window is built, so the bytes are on disk by the time the window reads
        // the file.
        file.close();
        ScriptedDialogs dialogs;
        RecordingDesktop desktop;

        // The window is never shown here: the message comes from the constructor itself.
        MainWindow window(dialogs, desktop, dir.path());

        EXPECT_EQ(dialogs.messages(),
            QStringList { "无法读写数据文件：" + QDir::toNativeSeparators(path) + "（不是数据文件）" });
        EXPECT_EQ(dialogs.messageKinds(), QList<MessageKind> { MessageKind::Critical });
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), damaged);
    }

    INSTANTIATE_TEST_SUITE_P(Files, DamagedDataFile,
        testing::Values(
            DataFileCase { "size_table", "tupianchicun.edb" }, DataFileCase { "settings", "xzsz.edb" }),
        caseName<DataFileCase>);

    // ---- Check, cost, sort and copy -----------------------------------------------------------

    // From a folder to priced, sorted and copied pictures, the way the operator goes.
    TEST_F(Window, scanAddSizeCheckTickAllCostSortAndCopy)
    {
        scan(pictureFolder(), 3);
        showPage(2);
        // These are the measures of wide.jpg, so the check finds this name for it and for no other
        // row. The price box on the same page serves the pictures without a size.
        fillEditor("小样", "5.08", "2.54", "12.5");
        press("按钮11");
        type("编辑框_一平米", "50"); // not saved: the cost takes the box as it stands
        showPage(0);

        press("按钮_检查对应尺寸");
        // Column 10 holds the name of the matching size. tall.jpg has other measures and notes.txt
        // has none, so both get the text for a size that is not set.
        EXPECT_EQ(column("超级列表框1", 10), QStringList({ "未设置此尺寸", "小样", "未设置此尺寸" }));

        QTest::mouseClick(control<QCheckBox>("选择框10"), Qt::LeftButton);
        press("按钮_计算选中图成本");
        // notes.txt has no size: 0 cm²; tall.jpg is 5.08 × 10.16 = 51.6128 cm² at 50 yuan a
        // square metre, 0.258064 yuan. Ticked all: 12.5 + 0.258064.
        EXPECT_EQ(column("超级列表框1", 11), QStringList({ "0", "12.5", "0.258064" }));
        // The sum is shown with all its decimals; no rounding to cents takes place here.
        EXPECT_EQ(control<QLineEdit>("编辑框7")->text(), "12.758064");

        int pageWhileMessageShown = -1;
        // Reads the page number while the message is up, since that state is gone once press()
        // returns. The start value of -1 would remain if no message came at all.
        dialogs.whileMessageShown([&](const QString&) {
            pageWhileMessageShown = control<TabControl>("高级选择夹1")->currentIndex();
        });
        press("按钮_分类横竖方");
        // notes.txt is no picture: it goes into no list, and the message says so.
        EXPECT_EQ(dialogs.messages().last(), "分类成功！\n另有 1 个文件不是可读取的图片，未分类。");
        // The sort must not change the page until its message has been closed: page 0 while it is
        // up, page 1 afterwards.
        EXPECT_EQ(pageWhileMessageShown, 0);
        EXPECT_EQ(control<TabControl>("高级选择夹1")->currentIndex(), 1);
        EXPECT_EQ(column("超级列表框2", 0), QStringList { "wide.jpg" });
        EXPECT_EQ(column("超级列表框3", 0), QStringList { "tall.jpg" });
        EXPECT_EQ(column("超级列表框4", 0), QStringList {});
        // The path travels with the row into column 9 of the sorted list; the copy below needs it
        // to find the source file.
        EXPECT_EQ(column("超级列表框3", 9), QStringList { row(2)[9] });
        EXPECT_EQ(control<QLabel>("透明标签5")->text(), "横图片有1个");
        EXPECT_EQ(control<QLabel>("透明标签6")->text(), "竖图片有1个");
        EXPECT_EQ(control<QLabel>("透明标签7")->text(), "方图片有0个");

        QTemporaryDir destination;
        // Queued just before the press that opens the folder dialog. The copy then ends later, so
        // its message is waited for before the files are compared.
        dialogs.answerFolder(destination.path());
        press("按钮_竖照片保存1");
        EXPECT_EVENTUALLY_EQ(dialogs.messages().last(), QString("转存成功！"));
        EXPECT_EQ(dialogs.folderTitles().last(), "请选择竖相片保存目录");
        QFile copy(destination.filePath("tall.jpg"));
        QFile source(row(2)[9]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), source.readAll());
        // The portrait button copies its own list and nothing else from the scanned folder.
        EXPECT_EQ(QDir(destination.path()).entryList(QDir::Files), QStringList { "tall.jpg" });
    }

    // Success reads as news; what was not done warns; a file that cannot be used is an error.
    TEST_F(Window, eachMessageShowsWithTheIconOfItsKind)
    {
        // The first of six steps that each bring one message. Their order is the order of the
        // expected list below, so a step added here needs an entry there.
        press("按钮_分类横竖方");
        showPage(2);
        fillEditor("小样", "5.08", "2.54", "12.5");
        press("按钮11");
        type("编辑框_图片名称", "大样");
        press("按钮13");
        const QString folder = pictureFolder();
        scan(folder, 3);
        press("按钮_分类横竖方");
        // No folder is queued, so this press is a cancelled dialog and gives the fifth message.
        press("按钮_横照片保存1");
        // The file goes after the sort, so the list still names it and the copy meets a source
        // that no longer exists.
        ASSERT_TRUE(QFile::remove(folder + "/wide.jpg"));
        QTemporaryDir destination;
        dialogs.answerFolder(destination.path());
        press("按钮_横照片保存1");
        // The sixth message comes from the copy, which ends later; the comparison below would
        // otherwise run one entry short.
        EXPECT_EVENTUALLY_EQ(dialogs.messages().size(), 6);

        const QList<std::pair<QString, MessageKind>> expected {
            { "并未导入图片！请点击上方的 选择文件夹 按钮", MessageKind::Warning },
            { "添加成功！", MessageKind::Information },
            { "没有找到名称为“大样”的尺寸，未删除任何记录。", MessageKind::Warning },
            { "分类成功！\n另有 1 个文件不是可读取的图片，未分类。", MessageKind::Information },
            { "请指定横相片存放文件夹名称！", MessageKind::Warning },
            { "转存未全部完成：成功 0 个，失败 1 个。\nwide.jpg：源文件不存在", MessageKind::Warning },
        };
        // Text and kind are paired, so a right text with the wrong icon fails too. value(i) gives
        // a default kind instead of reading past the end should the kinds be fewer.
        QList<std::pair<QString, MessageKind>> shown;
        for (qsizetype i = 0; i < dialogs.messages().size(); ++i)
            shown.append({ dialogs.messages()[i], dialogs.messageKinds().value(i) });
        EXPECT_EQ(shown, expected);
    }

    TEST_F(Window, sortingAnEmptyListSaysSoAndChangesNothing)
    {
        press("按钮_分类横竖方");
        EXPECT_EQ(dialogs.messages(), QStringList { "并未导入图片！请点击上方的 选择文件夹 按钮" });
        EXPECT_EQ(control<TabControl>("高级选择夹1")->currentIndex(), 0);
        // The caption is still the one without a number, so a refused sort does not write a count
        // of 0.
        EXPECT_EQ(control<QLabel>("透明标签5")->text(), "横图片有：");
    }

    TEST_F(Window, sortingTwiceAddsToTheListsAndCountsEveryRow)
    {
        scan(pictureFolder(), 3);
        press("按钮_分类横竖方");
        // The first sort moved to page 1, while the sort button stands on page 0.
        showPage(0);
        press("按钮_分类横竖方");
        // The same file appears twice: a second sort appends and does not look for rows already
        // there.
        EXPECT_EQ(column("超级列表框2", 0), QStringList({ "wide.jpg", "wide.jpg" }));
        EXPECT_EQ(control<QLabel>("透明标签5")->text(), "横图片有2个");
        EXPECT_EQ(control<QLabel>("透明标签6")->text(), "竖图片有2个");
    }

    // Each sorted list's buttons: its folder dialog, its message when cancelled, its own file
    // copied, and its clear button emptying only that list.
    struct SortedListCase {
        std::string name;
        const char* list;
        const char* save;
        const char* clear;
        const char* count;
        QString dialogTitle;
        QString noFolder;
        QString file;
    };
    CMCHECK_PRINT_AS_NAME(SortedListCase)

    class SortedList : public Window, public testing::WithParamInterface<SortedListCase> { };

    // Runs one list through cancel, copy and clear while the other two lists hold one picture
    // each, so a button wired to the wrong list shows in the copied file or in the rows that are
    // left.
    TEST_P(SortedList, copiesItsOwnFilesAndClearsOnlyItself)
    {
        const SortedListCase& c = GetParam();
        const QString folder = pictureFolder();
        (void)writeFixture(folder, "square.jpg", writeJpeg(jpeg(400, 400, 300)));
        scan(folder, 4);
        press("按钮_分类横竖方");

        // With no folder queued this is the cancelled dialog: the title is recorded all the same,
        // and the message asks for a folder.
        press(c.save);
        EXPECT_EQ(dialogs.folderTitles().last(), c.dialogTitle);
        EXPECT_EQ(dialogs.messages().last(), c.noFolder);

        QTemporaryDir destination;
        dialogs.answerFolder(destination.path());
        press(c.save);
        EXPECT_EVENTUALLY_EQ(dialogs.messages().last(), QString("转存成功！"));
        EXPECT_EQ(QDir(destination.path()).entryList(QDir::Files), QStringList { c.file });
        EXPECT_EQ(column(c.list, 0), QStringList { c.file }) << "a copy keeps the list";

        const QString caption = control<QLabel>(c.count)->text();
        press(c.clear);
        EXPECT_TRUE(column(c.list, 0).isEmpty());
        // Clearing empties the list but leaves the number the sort wrote in the label.
        EXPECT_EQ(control<QLabel>(c.count)->text(), caption);
        qsizetype rowsLeft = 0;
        for (const char* list : { "超级列表框2", "超级列表框3", "超级列表框4" })
            rowsLeft += column(list, 0).size();
        // The sort put one picture in each of the three lists, so two rows remain when only the
        // list of this case was emptied.
        EXPECT_EQ(rowsLeft, 2);
    }

    INSTANTIATE_TEST_SUITE_P(Buttons, SortedList,
        testing::Values(SortedListCase { "landscape", "超级列表框2", "按钮_横照片保存1", "按钮_清空横照片",
                            "透明标签5", "请选择横相片保存目录", "请指定横相片存放文件夹名称！", "wide.jpg" },
            SortedListCase { "portrait", "超级列表框3", "按钮_竖照片保存1", "按钮_清空竖照片", "透明标签6",
                "请选择竖相片保存目录", "请指定竖相片存放文件夹名称！", "tall.jpg" },
            SortedListCase { "square", "超级列表框4", "按钮_方照片保存1", "按钮_清空方照片", "透明标签7",
                "请选择方相片保存目录", "请指定方相片存放文件夹名称！", "square.jpg" }),
        caseName<SortedListCase>);

    TEST_F(Window, aCopyThatFailsNamesTheFileAndCopiesTheRest)
    {
        const QString folder = pictureFolder();
        (void)writeFixture(folder, "wide2.jpg", writeJpeg(jpeg(800, 600, 72)));
        // Four files: wide.jpg and wide2.jpg are both landscape and go into the same list, which
        // gives one copy that fails and one that can succeed.
        scan(folder, 4);
        press("按钮_分类横竖方");
        // Removed after the sort, so the list still holds its path.
        ASSERT_TRUE(QFile::remove(folder + "/wide.jpg"));

        QTemporaryDir destination;
        dialogs.answerFolder(destination.path());
        press("按钮_横照片保存1");

        EXPECT_EVENTUALLY_EQ(dialogs.messages().last(),
            QString("转存未全部完成：成功 1 个，失败 1 个。\nwide.jpg：源文件不存在"));
        EXPECT_EQ(QDir(destination.path()).entryList(QDir::Files), QStringList { "wide2.jpg" });
    }

    // ---- Start-up and exit ------------------------------------------------------------------

    TEST_F(Window, closingTheWindowEndsTheEventLoopWithCode0)
    {
        // A timer of 0 fires once the event loop runs, so the window is closed from inside exec()
        // and not before it.
        QTimer::singleShot(0, &*window, &QWidget::close);
        // Ends the loop with code 1 after 10 seconds if closing the window does not, so a failure
        // is reported instead of the test hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);
        EXPECT_EQ(QApplication::exec(), 0);
    }

    TEST(Application, qtsOwnDialogsSpeakChineseWhateverTheSystemsLocale)
    {
        (void)testApplication();
        // Asks for a text by the context Qt itself uses for its dialog buttons; without a loaded
        // translation translate() would return the English source text.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
        // The folder dialog's list names a folder's kind.
        EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
            "文件夹");
        EXPECT_EQ(QLocale().language(), QLocale::Chinese);
        EXPECT_EQ(QLocale().territory(), QLocale::China);
        EXPECT_EQ(QLocale().dayName(1), "星期一");
    }

    // The message box as the program shows it: its icon, and wide enough for a data file's
    // path, so the text breaks only at its own line breaks.
    struct MessageBoxCase {
        std::string label;
        MessageKind kind;
        QMessageBox::Icon icon;
        QString text;
    };

    class WidgetMessageBox : public testing::TestWithParam<MessageBoxCase> { };

    TEST_P(WidgetMessageBox, hasTheIconOfItsKindAndBreaksOnlyAtLineBreaks)
    {
        (void)testApplication();
        const MessageBoxCase& c = GetParam();
        // These start values can match no case, so the checks at the end fail if the lambda never
        // gets to the box.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int shownLines = 0;
        bool selectable = false;
        // showMessage blocks until the box is closed, so the reading has to be arranged
        // beforehand: the timer fires inside the box's own event loop, takes the values and closes
        // it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            icon = box->icon();
            // This is the object name Qt gives to the text label within its message box.
            const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            if (label) {
                // The label's height divided by the line height. Text that wrapped for lack of
                // width would make the label taller and give more lines than the line breaks in it
                // account for.
                shownLines = label->height() / label->fontMetrics().lineSpacing();
                selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
            }
            box->accept();
        });
        WidgetDialogs dialogs;
        dialogs.showMessage(nullptr, c.text, c.kind);
        EXPECT_EQ(icon, c.icon);
        // One break in the text gives two lines and none gives one, however long the path is.
        EXPECT_EQ(shownLines, c.text.count(u'\n') + 1);
        EXPECT_TRUE(selectable);
    }

    INSTANTIATE_TEST_SUITE_P(Dialogs, WidgetMessageBox,
        testing::Values(
            MessageBoxCase { "news", MessageKind::Information, QMessageBox::Information, "添加成功！" },
            MessageBoxCase { "warning_of_two_lines", MessageKind::Warning, QMessageBox::Warning,
                "转存未全部完成：成功 1 个，失败 1 个。\n横幅 婚纱 外景 第二批 精修完成 客户 07 "
                "王女士.jpg：源文件不存在" },
            MessageBoxCase { "data_file_error_with_a_long_path", MessageKind::Critical, QMessageBox::Critical,
                "无法读写数据文件：D:/影楼资料/程序数据/cmcheck/tupianchicun.edb（不是数据文件）" }),
        [](const testing::TestParamInfo<MessageBoxCase>& row) { return row.param.label; });

    // Whether the picture list loads the thumbnails of its rows in view, by cmcheck.ini.
    struct AheadCase {
        std::string name;
        QByteArray settings; // cmcheck.ini's text; empty: no file
        // Whether both thumbnails are expected without the pointer resting on a row.
        bool loaded;
    };
    CMCHECK_PRINT_AS_NAME(AheadCase)

    class ThumbnailsAhead : public WindowTest, public testing::WithParamInterface<AheadCase> { };

    // Derives from WindowTest and not from Window, because cmcheck.ini has to be in the data
    // folder before the window opens.
    TEST_P(ThumbnailsAhead, areLoadedForTheRowsInViewUnlessTheSettingsSayNot)
    {
        const AheadCase& c = GetParam();
        if (!c.settings.isEmpty())
            (void)writeFixture(dataDir.path(), "cmcheck.ini", c.settings);
        open();
        (void)writeFixture(pictures.path(), "tall.jpg", writeJpeg(jpeg(300, 600, 300)));
        (void)writeFixture(pictures.path(), "wide.jpg", writeJpeg(jpeg(600, 300, 300)));
        scan(pictures.path(), 2);
        if (c.loaded) {
            // Nothing points at the list in this branch, so both thumbnails can only have been
            // loaded because their rows are in view.
            EXPECT_EVENTUALLY_EQ(window->thumbnails().count(), 2);
            return;
        }
        // Only the picture the pointer rests on is loaded.
        auto* list = control<ReportList>("超级列表框1");
        // Row 1 is wide.jpg, as files are listed in name order.
        const QModelIndex wide = list->model()->index(1, 0);
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(list->cellToolTip(wide).startsWith("<img"), 5000);
        // Asking for one row's tooltip loaded that picture alone; a count of 2 would mean that
        // tall.jpg was loaded although the settings say not to.
        EXPECT_EQ(window->thumbnails().count(), 1);
    }

    INSTANTIATE_TEST_SUITE_P(Settings, ThumbnailsAhead,
        testing::Values(AheadCase { "without_settings_they_are_loaded", "", true },
            AheadCase { "ahead_true_loads_them", "[thumbnails]\nahead=true\n", true },
            AheadCase { "ahead_false_waits_for_the_pointer", "[thumbnails]\nahead=false\n", false }),
        caseName<AheadCase>);

} // namespace
} // namespace cmcheck::test
