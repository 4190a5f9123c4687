/*
 * Opens the real window over a data folder and checks where it and its controls lie, what it
 * remembers across a restart, which drops it takes and what its tooltips say. A test first
 * prepares the ini file or the pictures, then calls open(), then drives the window through the
 * fixture's helpers. The outcome is read from widget geometry, from the scripted dialogs' record
 * and from cmcheck.ini. Preparation has to come before open(), because the window reads its
 * settings at start.
 */
#include "bytebuilder.h"
#include "catalogue/picturelistmodel.h"
#include "eventually.h"
#include "jpegfixtures.h"
#include "probeprinter.h"
#include "ui/reportlist.h"
#include "ui/tabcontrol.h"
#include "windowtest.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolTip>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The smallest inside the window accepts. Larger sizes are written as AREA plus an extra, so
    // the growth cases hold for 724 + 300 by 444 + 150, which is 1024 by 594.
    const QSize AREA { 724, 444 };

    // The real window on the offscreen platform, opened once the test has prepared its data
    // folder.
    class Layout : public WindowTest {
    protected:
        // Closes the window as the operator does and opens it again on the same data folder.
        void restart()
        {
            // The old window must be destroyed before open() builds its successor. The data folder
            // belongs to the fixture and survives, so the new window finds what the old one
            // stored.
            window->close();
            window.reset();
            open();
        }

        // The central widget's size, without whatever the window places around it.
        [[nodiscard]] QSize inside() const { return window->centralWidget()->size(); }

        // Sets the window's inside to that size.
        void resizeInside(const QSize& size)
        {
            // window->size() - inside() is what the window needs around its central widget, so
            // adding it to the wanted size gives the outer size to ask for. The layout may follow
            // later, hence the polling.
            window->resize(window->size() + size - inside());
            EXPECT_EVENTUALLY_EQ(inside(), size);
        }

        void writeSettings(const QString& group, const QVariantMap& values)
        {
            // The local QSettings writes its values to the file when it is destroyed at the end of
            // this method, so a following open() can read them.
            QSettings settings(dataDir.filePath("cmcheck.ini"), QSettings::IniFormat);
            settings.beginGroup(group);
            for (auto value = values.begin(); value != values.end(); ++value)
                settings.setValue(value.key(), value.value());
        }

        [[nodiscard]] QVariant setting(const QString& key) const
        {
            // Reads through a new QSettings on each call. A key has the form "group/name"; a
            // missing one gives an invalid QVariant, which toInt() turns into 0 and toBool() into
            // false.
            return QSettings(dataDir.filePath("cmcheck.ini"), QSettings::IniFormat).value(key);
        }
    };

    // ---- Growing with the window ------------------------------------------------------------

    TEST_F(Layout, opensAtTheLayoutsPlaceWithItsInsideAtTheLayoutsSizeAndGrowsNoSmaller)
    {
        open();
        EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(50, 50));
        EXPECT_EQ(inside(), AREA);

        // Asks for less than the minimum in both directions; the inside has to stay at AREA.
        window->resize(400, 300);
        EXPECT_EQ(inside(), AREA);
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }

    struct GrowthCase {
        std::string name;
        const char* control;
        QString parent; // empty: the window's inside
        // Left, top, width and height relative to the parent, after the window has grown.
        QRect grown;
    };

    class Growth : public Layout, public testing::WithParamInterface<GrowthCase> { };

    // With 300 pixels more width and 150 more height the lists take the room, what stands
    // below or beside them moves along, the side panel keeps to the right edge.
    TEST_P(Growth, placesTheControlForALargerInside)
    {
        const GrowthCase& c = GetParam();
        open();
        resizeInside(AREA + QSize(300, 150));
        EXPECT_EQ(placeOf(c.control, c.parent), c.grown);
    }

    const QString TABS = "高级选择夹1";

    // The numbers fit together: the tab control ends at 4 + 904 = 908, the side panel starts 2
    // further on at 910 and ends at 1020, 4 short of the inside's 1024. Both end at 1 + 589 = 590,
    // 4 above 594.
    INSTANTIATE_TEST_SUITE_P(Layout, Growth,
        testing::Values(GrowthCase { "main_tab_control", "高级选择夹1", "", { 4, 1, 904, 589 } },
            GrowthCase { "side_panel", "分组框8", "", { 910, 1, 110, 589 } },
            GrowthCase { "picture_list", "超级列表框1", TABS, { 2, 27, 894, 474 } },
            GrowthCase { "choose_folder_button", "按钮1", TABS, { 3, 502, 72, 24 } },
            GrowthCase { "folder_label", "透明标签3", TABS, { 79, 505, 665, 23 } },
            GrowthCase { "total_files_label", "透明标签1", TABS, { 762, 503, 70, 21 } },
            GrowthCase { "file_count_box", "编辑框3", TABS, { 834, 500, 58, 24 } },
            GrowthCase { "tool_group", "分组框1", TABS, { 1, 539, 903, 48 } },
            GrowthCase { "landscape_list", "超级列表框2", TABS, { 2, 27, 240, 450 } },
            GrowthCase { "portrait_list", "超级列表框3", TABS, { 249, 27, 240, 450 } },
            GrowthCase { "square_list", "超级列表框4", TABS, { 493, 27, 240, 450 } },
            GrowthCase { "portrait_count_label", "透明标签6", TABS, { 249, 485, 136, 16 } },
            GrowthCase { "save_square_button", "按钮_方照片保存1", TABS, { 496, 509, 136, 24 } },
            GrowthCase { "clear_landscape_button", "按钮_清空横照片", TABS, { 4, 541, 96, 24 } },
            GrowthCase { "size_list", "超级列表框5", TABS, { 2, 27, 630, 530 } },
            GrowthCase { "size_editor_tab_control", "高级选择夹2", TABS, { 631, 27, 272, 188 } },
            GrowthCase { "save_price_button", "按钮_修改", TABS, { 744, 253, 52, 24 } },
            GrowthCase { "toolbox_group", "分组框7", TABS, { 4, 27, 896, 560 } }),
        caseName<GrowthCase>);

    TEST_F(Layout, leavesNoBandBelowOrBesideTheTabsAtAnySize)
    {
        open();
        // Odd extras and growth in one direction only would reveal rounding errors. Going from (1,
        // 1) to (37, 0) and on to (0, 37) also makes one side shrink again.
        for (const QSize extra : { QSize(0, 0), QSize(1, 1), QSize(37, 0), QSize(0, 37), QSize(601, 333) }) {
            resizeInside(AREA + extra);
            const QRect tabs = control(TABS)->geometry();
            const QRect panel = control("分组框8")->geometry();
            // QRect::bottom() and right() name the last pixel inside, hence the further 1. In an
            // inside 594 high, tabs from 1 with height 589 have bottom() 589, and 594 - 589 - 1 =
            // 4.
            EXPECT_EQ(inside().height() - tabs.bottom() - 1, 4) << extra.width() << "x" << extra.height();
            EXPECT_EQ(inside().width() - panel.right() - 1, 4) << extra.width() << "x" << extra.height();
            EXPECT_EQ(panel.left() - tabs.right() - 1, 2) << extra.width() << "x" << extra.height();
        }
    }
    // ---- Remembered place ---------------------------------------------------------------------

    TEST_F(Layout, closingWritesThePlaceAndTheNextStartRestoresIt)
    {
        open();
        resizeInside(AREA + QSize(40, 30));
        window->move(70, 60);
        // Taken before restart(), which destroys this window. The normal geometry leaves out the
        // frame and does not change while the window is maximized.
        const QRect normal = window->normalGeometry();
        restart();

        EXPECT_EQ(setting("window/left").toInt(), normal.left());
        EXPECT_EQ(setting("window/top").toInt(), normal.top());
        EXPECT_EQ(setting("window/width").toInt(), normal.width());
        EXPECT_EQ(setting("window/height").toInt(), normal.height());
        EXPECT_FALSE(setting("window/maximized").toBool());
        EXPECT_EQ(window->normalGeometry(), normal);
        EXPECT_EQ(inside(), AREA + QSize(40, 30));
        EXPECT_FALSE(window->isMaximized());

        // Closing while maximized must store the flag and still keep the normal geometry, or the
        // window could not return to its earlier place when it is restored.
        window->showMaximized();
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(window->isMaximized(), 5000);
        restart();
        EXPECT_TRUE(setting("window/maximized").toBool());
        EXPECT_TRUE(window->isMaximized());
        EXPECT_EQ(window->normalGeometry(), normal);
    }

    struct StoredPlaceCase {
        std::string name;
        QVariantMap stored;
        std::optional<QRect> expected; // the window's normal geometry; empty: the layout's place
        QString unusable = {}; // what the one message at start names; empty: no message
    };

    class StoredPlace : public Layout, public testing::WithParamInterface<StoredPlaceCase> { };

    TEST_P(StoredPlace, isRestoredOnlyWhereItFitsAScreen)
    {
        const StoredPlaceCase& c = GetParam();
        writeSettings("window", c.stored);
        open();
        if (c.expected) {
            EXPECT_EQ(window->normalGeometry(), *c.expected);
        } else {
            EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(50, 50));
            EXPECT_EQ(inside(), AREA);
        }
        EXPECT_FALSE(window->isMaximized());
        // Compares the whole list, so a missing message fails as well as an additional one.
        EXPECT_EQ(dialogs.messages(),
            c.unusable.isEmpty() ? QStringList()
                                 : QStringList { QDir::toNativeSeparators(dataDir.filePath("cmcheck.ini"))
                                     + " 中以下设置无法使用，已按默认值处理：\n" + c.unusable });
    }

    // Takes QVariant rather than int so that a case can store text where a number belongs.
    QVariantMap place(
        const QVariant& left, const QVariant& top, const QVariant& width, const QVariant& height)
    {
        return { { "left", left }, { "top", top }, { "width", width }, { "height", height } };
    }

    // A readable place that cannot be used, off the screen or without a size, falls back silently.
    // Text, or a top of 2147483647, is reported instead; that is the largest 32-bit int, so adding
    // the height of 540 to it would overflow.
    INSTANTIATE_TEST_SUITE_P(Settings, StoredPlace,
        testing::Values(StoredPlaceCase { "on_the_screen", place(20, 30, 760, 540), QRect(20, 30, 760, 540) },
            StoredPlaceCase { "on_a_screen_that_is_gone", place(5000, 4000, 760, 540), std::nullopt },
            StoredPlaceCase {
                "not_numbers", place("left", 30, 760, 540), std::nullopt, "[window] left=left" },
            StoredPlaceCase { "beyond_any_screen", place(30, 2147483647, 760, 540), std::nullopt,
                "[window] top=2147483647" },
            StoredPlaceCase { "without_a_size", place(20, 30, 0, 0), std::nullopt }),
        caseName<StoredPlaceCase>);

    TEST_F(Layout, aStoredSizeBelowTheLayoutsOrBeyondTheScreenIsBroughtWithinBoth)
    {
        writeSettings("window", place(10, 10, 300, 200));
        open();
        EXPECT_EQ(inside(), AREA);

        window.reset();
        // Replaces the same four keys, so the second window starts from 5000 by 5000 and nothing
        // of the small size is left.
        writeSettings("window", place(0, 0, 5000, 5000));
        open();
        const QSize screen = window->screen()->availableGeometry().size();
        EXPECT_LE(window->width(), screen.width());
        EXPECT_LE(window->height(), screen.height());
    }

    // ---- Folders -------------------------------------------------------------------------------

    TEST_F(Layout, eachFolderDialogOpensAtTheFolderLastChosenForItsPurposeAlsoAfterARestart)
    {
        (void)writeFixture(pictures.path(), "wide.jpg", writeJpeg(jpeg(600, 300)));
        (void)writeFixture(pictures.path(), "tall.jpg", writeJpeg(jpeg(300, 600)));
        QTemporaryDir landscapes;
        open();
        scan(pictures.path(), 2);
        press("按钮_分类横竖方");
        dialogs.answerFolder(landscapes.path());
        press("按钮_横照片保存1");
        EXPECT_EVENTUALLY_EQ(dialogs.messages().last(), QString("转存成功！"));
        press("按钮_竖照片保存1"); // cancelled: remembers nothing

        restart();
        press("按钮1");
        press("按钮_横照片保存1");
        press("按钮_竖照片保存1");

        // One entry for each dialog, in order. The scan and both saves start without a folder;
        // after the restart the scan starts at the pictures and the landscape save at its own
        // folder, while the cancelled portrait save still has none.
        EXPECT_EQ(
            dialogs.folderStarts(), QStringList({ "", "", "", pictures.path(), landscapes.path(), "" }));
    }

    // ---- Drops --------------------------------------------------------------------------------

    struct DropCase {
        std::string name;
        QString item; // below the picture folder; "remote": an address on the network
        // Whether the drag is accepted and the folder's pictures are then listed.
        bool lists;
    };

    class Drop : public Layout, public testing::WithParamInterface<DropCase> { };

    TEST_P(Drop, listsTheFolderDroppedOrTheFolderOfTheFileDropped)
    {
        const DropCase& c = GetParam();
        (void)writeFixture(pictures.path(), "a.jpg", writeJpeg({}));
        (void)writeFixture(pictures.path(), "b.jpg", writeJpeg({}));
        open();
        QMimeData data;
        data.setUrls({ c.item == "remote" ? QUrl("https://example.com/a.jpg")
                                          : QUrl::fromLocalFile(QDir(pictures.path()).filePath(c.item)) });
        // The events are sent to the window itself, so the point inside the list is converted to
        // window coordinates.
        const QPoint at = control("超级列表框1")->mapTo(&*window, QPoint(40, 40));

        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&*window, &enter);
        // sendEvent() returns after the event has been handled, so the answer can be read at once.
        // A refused item ends the test here, since no drop follows a refused drag.
        EXPECT_EQ(enter.isAccepted(), c.lists);
        if (!c.lists)
            return;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&*window, &drop);

        // Two rows even when only b.jpg was dropped: the file stands for its whole folder.
        EXPECT_EVENTUALLY_EQ_WITH_TIMEOUT(window->pictures().rowCount(), 2, 10000);
        EXPECT_TRUE(dialogs.folderTitles().isEmpty());
        EXPECT_EQ(window->pictures().cell(0, 0), "a.jpg");
        // A drop is remembered like a folder chosen in the dialog. For the item "." the stored
        // path must come without the trailing "/.".
        EXPECT_EQ(setting("folders/scan").toString(), pictures.path());
    }

    INSTANTIATE_TEST_SUITE_P(Items, Drop,
        testing::Values(DropCase { "folder", ".", true }, DropCase { "file", "b.jpg", true },
            DropCase { "missing_file", "gone.jpg", false }, DropCase { "network_address", "remote", false }),
        caseName<DropCase>);

    // ---- Tooltips -----------------------------------------------------------------------------

    TEST_F(Layout, theNameCellsOfThePictureListsShowTheFullPath)
    {
        (void)writeFixture(pictures.path(), "wide.jpg", writeJpeg(jpeg(600, 300)));
        open();
        scan(pictures.path(), 1);
        press("按钮_分类横竖方");
        const QString path = QDir::toNativeSeparators(pictures.path()) + QDir::separator() + "wide.jpg";

        // The picture is 600 by 300, so it is sorted among the landscapes and stands in row 0 of
        // both lists.
        for (const char* name : { "超级列表框1", "超级列表框2" }) {
            auto* list = control<ReportList>(name);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->cellToolTip(list->model()->index(0, 0)), path) << name;
        }
        // And the tooltip comes up where the pointer rests.
        auto* list = control<ReportList>("超级列表框1");
        control<TabControl>(TABS)->setCurrentIndex(0);
        // visualRect() is in viewport coordinates, so the help event goes to the viewport and not
        // to the list. The event also carries the global position.
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), path);
    }

} // namespace
} // namespace cmcheck::test
