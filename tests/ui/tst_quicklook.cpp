/*
 * Drives the quick look, mostly through the real window, and checks the row, title, picture and
 * crop it shows. The fixture stores a size table, opens the window and scans three files, so a
 * test starts with a filled picture list. Keys sent to a list open the quick look; keys sent to
 * the quick look change the row, and the list's current row follows. Decoding finishes later, so
 * pictures and failures are mostly awaited, while titles, rows and crops are checked right after
 * the key. A moved crop or a changed padding goes back to the picture list as a placement, which
 * the tests read there.
 */
#include "bytebuilder.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "eventually.h"
#include "jpegfixtures.h"
#include "preview/thumbnailloader.h"
#include "ui/quicklookwindow.h"
#include "ui/reportlist.h"
#include "windowtest.h"

#include <QAction>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The real window over a size table of 6寸, and a folder of a 6寸 picture at 300 dpi, a
    // 4:3 picture 6寸 is suggested for, and a text file; scan order notes, ready, wide.
    class QuickLook : public WindowTest {
    protected:
        QuickLook()
        {
            // This model is local to the constructor. What the window shares with it is dataDir,
            // so the size has to be added before open().
            SizeListModel sizes;
            SizeTableEditor editor(sizes, dataDir.path());
            EXPECT_TRUE(editor.start().ok);
            EXPECT_TRUE(editor.add({ "6寸", "15.24", "10.16", "12" }).ok);
            open();

            // At 300 dpi, 1800 × 1200 pixels measure 1800 / 300 × 2.54 = 15.24 cm by 10.16 cm,
            // exactly 6寸. With 1350 rows the height becomes 11.43 cm, which fits no size in the
            // table.
            const QString folder = pictures.path();
            (void)writeFixture(folder, "ready.jpg", writeJpeg(jpeg(1800, 1200, 300)));
            (void)writeFixture(folder, "wide.jpg", writeJpeg(jpeg(1800, 1350, 300)));
            (void)writeFixture(folder, "notes.txt", "not a picture");
            // The text file gets a row as well, so three rows are expected.
            scan(folder, 3);
        }

        ReportList* list(const char* name) const { return control<ReportList>(name); }

        using WindowTest::press;
        // Makes row the list's current row and presses key there.
        void press(ReportList* on, int row, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
        {
            // The key acts on the list's current row, so the row must be chosen before the key is
            // sent.
            on->setFocus();
            on->selectRow(row);
            QTest::keyClick(on, key, modifiers);
        }

        // quickLook() is null until the quick look is first opened, so this may be called only
        // after that.
        QString title() const { return window->quickLook()->windowTitle(); }

        // The picture list's row of the file named name.
        int rowNamed(const QString& name) const
        {
            // Rows are counted in the picture list's own order, which sorting the view leaves
            // alone. wide.jpg is row 2 here even while the view shows it as row 0. The result
            // suits printPlacement(), not selectRow().
            for (int row = 0; row < window->pictures().rowCount(); ++row) {
                if (window->pictures().cell(row, PictureColumn::NAME) == name)
                    return row;
            }
            return -1;
        }
    };

    TEST_F(QuickLook, shiftSpaceOpensTheRowAndTheArrowsMoveAsTheViewShowsTheRows)
    {
        ReportList* pictureList = list("超级列表框1");
        // Sorted by name, last first: wide, ready, notes.
        pictureList->sortByColumn(PictureColumn::NAME, Qt::DescendingOrder);
        // Shift is needed in this list because plain Space ticks the row.
        press(pictureList, 0, Qt::Key_Space, Qt::ShiftModifier);
        QuickLookWindow* look = window->quickLook();
        ASSERT_NE(look, nullptr);
        EXPECT_TRUE(look->isVisible());
        EXPECT_EQ(title(), "wide.jpg — 1800 × 1350 像素 — 15.24 × 11.43 厘米 — 按6寸裁切");
        // The title comes from the row and is there at once; the picture has to be decoded first.
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(!look->picture().isNull(), 5000);
        // The picture may be decoded smaller than the file, so just the upper limit is checked.
        EXPECT_LE(look->picture().width() * look->picture().height(), 1800 * 1350);

        QTest::keyClick(look, Qt::Key_Right);
        EXPECT_EQ(title(), "ready.jpg — 1800 × 1200 像素 — 15.24 × 10.16 厘米 — 按6寸裁切");
        EXPECT_EQ(pictureList->currentIndex().row(), 1);
        QTest::keyClick(look, Qt::Key_Down);
        EXPECT_EQ(title(), "notes.txt");
        // That the file is no picture comes out of the decode attempt, so this is awaited like a
        // picture.
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(look->cannotPreview(), 5000);
        EXPECT_EQ(look->failure(), DecodeOutcome::Unreadable) << "not a picture, rather than too large";
        QTest::keyClick(look, Qt::Key_Right); // the last row: it stays
        EXPECT_EQ(look->row(), 2);
        // One step up reaches row 1, which shows that the key pressed at the end was not counted
        // as a move past the last row.
        QTest::keyClick(look, Qt::Key_Up);
        EXPECT_EQ(look->item().name, "ready.jpg");
        EXPECT_EQ(pictureList->currentIndex().row(), 1);

        QTest::keyClick(look, Qt::Key_Escape);
        EXPECT_FALSE(look->isVisible());
        // The pointer is still good: closing hides the window, and opening again shows the same
        // one.
        press(pictureList, 0, Qt::Key_Space, Qt::ShiftModifier);
        EXPECT_TRUE(look->isVisible());
        QTest::keyClick(look, Qt::Key_Space);
        EXPECT_FALSE(look->isVisible());
    }

    TEST_F(QuickLook, theNextRowIsDecodedAheadSoSteppingShowsItAtOnce)
    {
        ReportList* pictureList = list("超级列表框1");
        pictureList->sortByColumn(PictureColumn::NAME, Qt::DescendingOrder); // wide, ready, notes
        press(pictureList, 0, Qt::Key_Space, Qt::ShiftModifier);
        QuickLookWindow* look = window->quickLook();
        ASSERT_NE(look, nullptr);
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(!look->picture().isNull(), 5000);
        // Without this wait the check after the next key would race with the decoder.
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(look->isNextPictureReady(), 5000);

        QTest::keyClick(look, Qt::Key_Right);
        EXPECT_EQ(look->item().name, "ready.jpg");
        EXPECT_FALSE(look->picture().isNull()) << "shown with the key, not decoded after it";
        // The next row is now notes.txt, so "ready" also covers a decode that has ended in
        // failure. That lets cannotPreview() be true right after the key below.
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(look->isNextPictureReady(), 5000);
        QTest::keyClick(look, Qt::Key_Down);
        EXPECT_EQ(look->item().name, "notes.txt");
        EXPECT_TRUE(look->cannotPreview()) << "known at once to be no picture";

        QTest::keyClick(look, Qt::Key_Escape);
        EXPECT_TRUE(look->picture().isNull()) << "a closed quick look holds no picture";
        EXPECT_FALSE(look->isNextPictureReady());
    }

    TEST_F(QuickLook, spaceKeepsTickingInThePictureListAndOpensTheQuickLookInASortedList)
    {
        ReportList* pictureList = list("超级列表框1");
        // The list is unsorted here, so view row 1 is also row 1 of the picture list, ready.jpg.
        press(pictureList, 1, Qt::Key_Space);
        EXPECT_TRUE(window->pictures().row(1).isTicked());
        // Still null, as ticking must not create the quick look.
        EXPECT_EQ(window->quickLook(), nullptr);

        press("按钮_分类横竖方");
        ReportList* landscape = list("超级列表框2");
        // ready.jpg and wide.jpg are both wider than high; the text file has no pixel size to sort
        // it by.
        ASSERT_EQ(landscape->model()->rowCount(), 2);
        // In this list plain Space, without Shift, opens the quick look.
        press(landscape, 1, Qt::Key_Space);
        ASSERT_NE(window->quickLook(), nullptr);
        // The sorted row's picture is still listed, so the title tells its sizes.
        EXPECT_EQ(title(), "wide.jpg — 1800 × 1350 像素 — 15.24 × 11.43 厘米 — 按6寸裁切");
        QTest::keyClick(window->quickLook(), Qt::Key_Left);
        EXPECT_EQ(landscape->currentIndex().row(), 0);
    }

    TEST_F(QuickLook, theContextMenuItemOpensTheCurrentRow)
    {
        ReportList* pictureList = list("超级列表框1");
        pictureList->selectRow(1);
        QAction* preview = nullptr;
        // The menu item is one of the list's own actions, so it can be found by its text and
        // triggered without opening the menu.
        for (QAction* action : pictureList->actions()) {
            if (action->text() == "预览")
                preview = action;
        }
        ASSERT_NE(preview, nullptr);
        preview->trigger();
        ASSERT_NE(window->quickLook(), nullptr);
        EXPECT_EQ(window->quickLook()->item().name, "ready.jpg");
    }

    TEST_F(QuickLook, theCropIsThatOfTheMatchedSizeElseOfTheSuggestedOne)
    {
        // The check gives ready.jpg its size name. The title then ends in that name alone, without
        // the note on cropping.
        press("按钮_检查对应尺寸");
        press(list("超级列表框1"), 1, Qt::Key_Space, Qt::ShiftModifier);
        QuickLookWindow* look = window->quickLook();
        ASSERT_NE(look, nullptr);
        // Matched: the same ratio, the whole picture prints.
        EXPECT_EQ(title(), "ready.jpg — 1800 × 1200 像素 — 15.24 × 10.16 厘米 — 6寸");
        EXPECT_EQ(look->crop(), QRectF(0, 0, 1800, 1200));
        // No size of its own; 6寸 suggested: 75 pixels go at the top and at the bottom.
        QTest::keyClick(look, Qt::Key_Right);
        EXPECT_EQ(title(), "wide.jpg — 1800 × 1350 像素 — 15.24 × 11.43 厘米 — 未设置此尺寸 — 按6寸裁切");
        // The paper's ratio is 15.24 / 10.16 = 1.5, so 1800 / 1.5 = 1200 rows are kept and half of
        // the other 150 lies above them.
        EXPECT_EQ(look->crop(), QRectF(0, 75, 1800, 1200));
        QTest::keyClick(look, Qt::Key_Left);
        QTest::keyClick(look, Qt::Key_Left);
        // Two steps back from row 2 lead to notes.txt. With no pixel size there is no crop at all,
        // rather than an empty rectangle.
        EXPECT_EQ(look->crop(), std::nullopt);
    }

    TEST_F(QuickLook, aKeptThumbnailShowsAtOnceUntilThePictureReplacesItAndNeverOnAnotherRow)
    {
        const QString ready = pictures.filePath(QStringLiteral("ready.jpg"));
        // Declared before the quick look, which is given a pointer to it, so that it is destroyed
        // after it. The same order holds for items, which the two lambdas capture by reference.
        ThumbnailLoader thumbnails;
        // The spy is connected before the thumbnail is asked for, so the signal can't be missed.
        QSignalSpy kept(&thumbnails, &ThumbnailLoader::ready);
        (void)thumbnails.thumbnail(ready);
        ASSERT_TRUE(kept.wait(5000));
        const QList<QuickLookItem> items { { "ready.jpg", ready, "1800", "1200", {}, {}, {}, {} },
            { "notes.txt", pictures.filePath(QStringLiteral("notes.txt")), {}, {}, {}, {}, {}, {} } };
        QuickLookWindow look;
        look.setThumbnails(&thumbnails);

        // The window is given a function for the row count and one for reading a row, then the row
        // to start at.
        look.open(
            { [&items] { return static_cast<int>(items.size()); }, [&items](int row) { return items[row]; } },
            0);
        // Before the decode can have reached the window's thread: the thumbnail, painted enlarged.
        EXPECT_TRUE(look.picture().isNull());
        ASSERT_FALSE(look.preview().isNull());
        // A thumbnail that was not kept would become a null image here and fail, since the preview
        // was just found not to be null.
        EXPECT_EQ(look.preview(), thumbnails.keptThumbnail(ready).value_or(QImage()));
        // grab() paints the widget directly, without waiting for the event loop to bring the
        // decoded picture.
        const QImage painted = look.grab().toImage();
        EXPECT_NE(painted.pixel(painted.rect().center()), qRgb(32, 32, 32)) << "the background alone";

        QTest::keyClick(&look, Qt::Key_Right); // before the picture arrives
        EXPECT_EQ(look.item().name, "notes.txt");
        EXPECT_TRUE(look.preview().isNull()) << "no stale picture of the row before";
        // Going back before the decode is done has to bring the thumbnail up again, and the
        // picture must still arrive after it.
        QTest::keyClick(&look, Qt::Key_Left);
        EXPECT_FALSE(look.preview().isNull());
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(!look.picture().isNull(), 5000);
        EXPECT_TRUE(look.preview().isNull()) << "replaced by the picture";
        QTest::keyClick(&look, Qt::Key_Escape);
        EXPECT_TRUE(look.preview().isNull());
    }

    // wide.jpg is 1800 × 1350; 6寸 keeps 1800 × 1200 of it, with 150 pixels of room up and down.
    TEST_F(QuickLook, theOperatorDragsNudgesAndRecentresTheCropAndTheRowKeepsWhereItLies)
    {
        ReportList* pictureList = list("超级列表框1");
        pictureList->sortByColumn(PictureColumn::NAME, Qt::DescendingOrder); // wide, ready, notes
        press(pictureList, 0, Qt::Key_Space, Qt::ShiftModifier);
        QuickLookWindow* look = window->quickLook();
        ASSERT_NE(look, nullptr);
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(!look->picture().isNull(), 5000);
        ASSERT_EQ(look->crop(), QRectF(0, 75, 1800, 1200)) << "centred until moved";
        // Placements are kept by the picture list's row, which is not the sorted view's row 0.
        const int wide = rowNamed(QStringLiteral("wide.jpg"));
        // Reads the placement anew at each call, so each check sees the state after the step
        // before it.
        const auto placed = [&] { return window->pictures().printPlacement(wide); };

        // Dragged far up and sideways: it stops at the top, and the side it fills stays.
        const QPoint centre = look->rect().center();
        QTest::mousePress(look, Qt::LeftButton, {}, centre);
        QTest::mouseMove(look, centre + QPoint(40, -10));
        // How far 10 screen pixels move the crop depends on how large the picture is drawn, so the
        // direction alone is checked.
        EXPECT_LT(look->crop()->y(), 75) << "the frame follows the pointer while dragged";
        EXPECT_TRUE(placed().isDefault()) << "the row takes it once dropped";
        QTest::mouseMove(look, centre + QPoint(200, -look->height()));
        QTest::mouseRelease(look, Qt::LeftButton, {}, centre + QPoint(200, -look->height()));
        EXPECT_EQ(look->crop(), QRectF(0, 0, 1800, 1200));
        // A placement is a share of the free room: 0.5 is the middle and 0 the top or left. There
        // is no room sideways, so x stays 0.5, while y falls from 0.5 (75 of 150 pixels) to 0.
        EXPECT_EQ(placed(), (PrintPlacement { 0.5F, 0.0F, false }));

        // Each press moves the crop by 0.05 of the room, so two give 0.1, and 0.1 × 150 = 15
        // pixels from the top.
        QTest::keyClick(look, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(look, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(placed().y, 0.1F);
        EXPECT_NEAR(look->crop()->y(), 15.0, 0.001);
        EXPECT_EQ(look->row(), 0) << "Shift with an arrow moves the crop, not the row";

        // Left and shown again: the row tells where the crop lies.
        QTest::keyClick(look, Qt::Key_Right);
        QTest::keyClick(look, Qt::Key_Left);
        EXPECT_NEAR(look->crop()->y(), 15.0, 0.001);

        // A double click drops the placement, and the crop is centred again.
        QTest::mouseDClick(look, Qt::LeftButton, {}, centre);
        EXPECT_EQ(look->crop(), QRectF(0, 75, 1800, 1200));
        EXPECT_TRUE(placed().isDefault());
    }

    TEST_F(QuickLook, padPrintsTheWholePictureOnWhiteAndTheFrameShowsThePrintAroundIt)
    {
        ReportList* pictureList = list("超级列表框1");
        pictureList->sortByColumn(PictureColumn::NAME, Qt::DescendingOrder); // wide, ready, notes
        press(pictureList, 0, Qt::Key_Space, Qt::ShiftModifier);
        QuickLookWindow* look = window->quickLook();
        ASSERT_NE(look, nullptr);
        const int wide = rowNamed(QStringLiteral("wide.jpg"));

        // The key works without waiting for the picture, since the padding follows from the pixel
        // sizes alone.
        QTest::keyClick(look, Qt::Key_W);
        EXPECT_TRUE(window->pictures().printPlacement(wide).pad);
        // 1800 × 1350 on paper of 3:2: 2025 × 1350, the picture in the middle.
        EXPECT_EQ(look->crop(), QRectF(-112.5, 0, 2025, 1350));
        EXPECT_EQ(title(), "wide.jpg — 1800 × 1350 像素 — 15.24 × 11.43 厘米 — 按6寸裁切 — 留白");

        auto* pad = look->findChild<QAction*>(QStringLiteral("留白"));
        ASSERT_NE(pad, nullptr);
        // The key and the action share one state: the action shows as checked after the key, and
        // triggering it turns the padding off again.
        EXPECT_TRUE(pad->isChecked());
        EXPECT_EQ(pad->text(), "留白");
        pad->trigger();
        EXPECT_FALSE(window->pictures().printPlacement(wide).pad);
        EXPECT_EQ(look->crop(), QRectF(0, 75, 1800, 1200));
    }

} // namespace
} // namespace cmcheck::test
