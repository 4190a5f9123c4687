/*
 * Sends key presses to the main window and checks what its shortcuts do to the picture list, the
 * folder dialog and the select-all box. The Commands fixture opens and activates the window and
 * puts two pictures in the folder, and press() then sends keys to the list. The dialogs object
 * supplies the chosen folder and records the titles, which shows whether a shortcut asked for one.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "catalogue/picturelistmodel.h"
#include "eventually.h"
#include "jpegfixtures.h"
#include "probeprinter.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The real window, shown and active on the offscreen platform, so that its shortcuts work.
    class Commands : public WindowTest {
    protected:
        Commands()
        {
            open();
            window->activateWindow();
            // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed
            // activation is recorded and the test body still runs.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&*window));
            (void)writeFixture(pictures.path(), "a.jpg", writeJpeg({}));
            (void)writeFixture(pictures.path(), "b.jpg", writeJpeg({}));
        }

        // Presses a shortcut with the focus on the picture list, as after a click on a row.
        void press(const QKeySequence& keys)
        {
            auto* list = control("超级列表框1");
            list->setFocus();
            QTest::keySequence(list, keys);
        }
    };

    TEST_F(Commands, ctrlOAsksForAFolderAndListsItAsTheButtonDoes)
    {
        // The answer has to be ready before the key press, because the shortcut opens the dialog
        // at once.
        dialogs.answerFolder(pictures.path());
        press(QKeySequence("Ctrl+O"));
        EXPECT_EQ(dialogs.folderTitles(), QStringList { "请选择输出目录" });
        EXPECT_EVENTUALLY_EQ_WITH_TIMEOUT(window->pictures().rowCount(), 2, 10000);
    }

    TEST_F(Commands, f5ListsTheSameFolderAgainWithoutAskingAndNothingBeforeAFolderWasChosen)
    {
        press(QKeySequence("F5"));
        EXPECT_TRUE(dialogs.folderTitles().isEmpty());
        EXPECT_EQ(window->pictures().rowCount(), 0);

        scan(pictures.path(), 2);
        (void)writeFixture(pictures.path(), "c.jpg", writeJpeg({}));
        // c.jpg was written after the scan had listed two rows, so a count of 3 proves that the
        // folder was read again.
        press(QKeySequence("F5"));

        EXPECT_EVENTUALLY_EQ_WITH_TIMEOUT(window->pictures().rowCount(), 3, 10000);
        // The one title comes from scan(); F5 added none.
        EXPECT_EQ(dialogs.folderTitles().size(), 1);
    }

    TEST_F(Commands, ctrlATicksEveryRowAndTheBoxButInATextBoxSelectsItsText)
    {
        scan(pictures.path(), 2);
        auto* box = control<QLineEdit>("编辑框7");
        box->setText("12.5");
        box->setFocus();
        // The keys go straight to the text box, since press() would first move the focus to the
        // list.
        QTest::keySequence(box, QKeySequence("Ctrl+A"));
        EXPECT_EQ(box->selectedText(), "12.5");
        // Row 0 still unticked shows that the text box kept the key from the window's own
        // shortcut.
        EXPECT_FALSE(window->pictures().isTicked(0));

        press(QKeySequence("Ctrl+A"));

        EXPECT_TRUE(window->pictures().isTicked(0));
        EXPECT_TRUE(window->pictures().isTicked(1));
        EXPECT_TRUE(control<QCheckBox>("选择框10")->isChecked());
    }

    struct TipCase {
        std::string name;
        const char* control;
        QString tip;
    };
    CMCHECK_PRINT_AS_NAME(TipCase)

    class ShortcutTip : public Commands, public testing::WithParamInterface<TipCase> { };

    TEST_P(ShortcutTip, namesTheShortcutsOfTheControl)
    {
        const auto* found = control(GetParam().control);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->toolTip(), GetParam().tip);
    }

    INSTANTIATE_TEST_SUITE_P(Controls, ShortcutTip,
        testing::Values(
            TipCase { "choose_folder_button", "按钮1", "选择文件夹（Ctrl+O）\n重新检查此文件夹（F5）" },
            TipCase { "select_all_box", "选择框10", "全部选中（Ctrl+A）" }),
        caseName<TipCase>);

    TEST_F(Commands, eachShortcutBelongsToOneActionOnly)
    {
        QStringList shortcuts;
        // findChildren searches the whole tree below the window, so actions owned by nested
        // widgets count too. Two enabled actions with the same keys would be ambiguous to Qt, and
        // neither would be triggered.
        for (const QAction* action : window->findChildren<QAction*>())
            if (!action->shortcut().isEmpty())
                shortcuts << action->shortcut().toString();
        for (const char* key : { "Ctrl+O", "F5", "Ctrl+A" })
            EXPECT_EQ(shortcuts.count(key), 1) << key;
        EXPECT_EQ(shortcuts.removeDuplicates(), 0) << shortcuts.join(' ').toStdString();
    }

} // namespace
} // namespace cmcheck::test
