/*
 * Lists a folder in the real window, changes rows through its model, then rescans, closes or
 * destroys the window and checks which work is kept. The fixture's helpers find rows by file name,
 * because a new listing may put a file in another row. What the tests compare is the questions and
 * messages recorded by the scripted dialogs, the autosave file in the data folder and the rows
 * themselves. Answers have to be queued before the close or the start that asks for them.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "eventually.h"
#include "jpegfixtures.h"
#include "order/jobfile.h"
#include "ui/jobprogressdialog.h"
#include "windowtest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    const QString RECOVER_QUESTION = QStringLiteral("恢复上次的工作？");
    const QString SAVE_QUESTION = QStringLiteral("当前的工作有改动尚未保存为任务。关闭前要保存吗？");

    // The real window over a folder of three pictures and a text file, listed once.
    class KeepWork : public WindowTest {
    protected:
        KeepWork()
        {
            // Each picture measures 5.08 × 3.81 cm (600 / 300 × 2.54 and 450 / 300 × 2.54); the
            // sizes and prices expected below rest on these figures.
            for (const char* name : { "a.jpg", "b.jpg", "c.jpg" })
                (void)writeFixture(pictures.path(), name, writeJpeg(jpeg(600, 450, 300)));
            (void)writeFixture(pictures.path(), "客户要求.txt", "两张放大");
        }

        void openAndScan()
        {
            open();
            // The 4 counts the text file too, which gets a row like any other file.
            scan(pictures.path(), 4);
        }

        // The row of the file of that name; -1 when none.
        [[nodiscard]] int rowOf(const QString& name) const
        {
            for (int row = 0; row < window->pictures().rowCount(); ++row) {
                if (window->pictures().cell(row, PictureColumn::NAME) == name)
                    return row;
            }
            return -1;
        }

        // An edit as the cell editor commits it.
        void edit(const QString& name, int column, const QString& text)
        {
            PictureListModel& model = window->pictures();
            // A fatal failure here leaves only this helper; the calling test goes on.
            ASSERT_TRUE(model.setData(model.index(rowOf(name), column), text, Qt::EditRole));
        }

        void tick(const QString& name)
        {
            // Goes through setData with the check state role, as a click on a view's check box
            // does, instead of calling setTicked.
            PictureListModel& model = window->pictures();
            ASSERT_TRUE(model.setData(
                model.index(rowOf(name), PictureColumn::NAME), Qt::Checked, Qt::CheckStateRole));
        }

        [[nodiscard]] QString workingCopy() const
        {
            return dataDir.filePath(QStringLiteral("autosave.cmjob"));
        }

        [[nodiscard]] QString selectionLine() const { return control<QLabel>("透明标签_已选")->text(); }
    };

    TEST_F(
        KeepWork, listingTheSameFolderAgainKeepsTicksQuantitiesPrintSizesAndCorrectionsOfTheFilesStillThere)
    {
        openAndScan();
        tick(QStringLiteral("a.jpg"));
        edit(QStringLiteral("a.jpg"), PictureColumn::WIDTH_CM, QStringLiteral("15.2"));
        edit(QStringLiteral("b.jpg"), PictureColumn::QUANTITY, QStringLiteral("3"));
        window->pictures().setPrintSize(rowOf(QStringLiteral("b.jpg")), QStringLiteral("6寸"));
        tick(QStringLiteral("c.jpg"));
        // From here the kept files are a.jpg, b.jpg and the text file, which is the message's 3;
        // d.jpg is the 1 new file and c.jpg the 1 that is gone.
        ASSERT_TRUE(QFile::remove(QDir(pictures.path()).filePath(QStringLiteral("c.jpg"))));
        (void)writeFixture(pictures.path(), "d.jpg", writeJpeg(jpeg(600, 450, 300)));

        window->form().rescanFolderAction->trigger();

        // The row count cannot be waited for: one file went and one came, so it is 4 before and
        // after. The row of d.jpg exists only in the new listing.
        EXPECT_EVENTUALLY_EQ_WITH_TIMEOUT(rowOf(QStringLiteral("d.jpg")) >= 0, true, 10000);
        const PictureListModel& model = window->pictures();
        EXPECT_EQ(model.rowCount(), 4);
        EXPECT_EQ(rowOf(QStringLiteral("c.jpg")), -1);
        const int a = rowOf(QStringLiteral("a.jpg"));
        EXPECT_TRUE(model.isTicked(a));
        EXPECT_EQ(model.cell(a, PictureColumn::WIDTH_CM), "15.2");
        // What was not corrected is measured again.
        EXPECT_EQ(model.cell(a, PictureColumn::HEIGHT_CM), "3.81");
        const int b = rowOf(QStringLiteral("b.jpg"));
        EXPECT_FALSE(model.isTicked(b));
        EXPECT_EQ(model.cell(b, PictureColumn::QUANTITY), "3");
        EXPECT_EQ(model.printSize(b), "6寸");
        EXPECT_EQ(model.cell(b, PictureColumn::WIDTH_CM), "5.08");
        EXPECT_FALSE(model.isTicked(rowOf(QStringLiteral("d.jpg"))));
        EXPECT_EQ(dialogs.messages().value(0),
            "已保留 3 个文件的勾选、份数、冲印尺寸和改动；新增 1 个文件，1 个文件已不在文件夹中。");

        // Another folder starts afresh, without a word about the one before.
        QTemporaryDir other;
        (void)writeFixture(other.path(), "a.jpg", writeJpeg(jpeg(600, 450, 300)));
        // This folder has an a.jpg as well, so the unticked row shows that a matching name alone
        // does not carry a tick over.
        scan(other.path(), 1);
        EXPECT_FALSE(model.isTicked(0));
        EXPECT_EQ(dialogs.messages().size(), 1);
    }

    // One way to close the window: what was done before, how the question is answered, and what
    // must follow.
    struct CloseCase {
        std::string name;
        bool changed;
        SaveChoice answer;
        bool fileChosen; // the save dialog answered with a path
        bool closes;
        bool jobWritten;
    };
    CMCHECK_PRINT_AS_NAME(CloseCase)

    class ClosePrompt : public KeepWork, public testing::WithParamInterface<CloseCase> { };

    TEST_P(ClosePrompt, asksOnlyWithUnsavedWorkAndClosesOnlyWhenTheWorkIsSafeOrLetGo)
    {
        const CloseCase& c = GetParam();
        openAndScan();
        if (c.changed)
            tick(QStringLiteral("a.jpg"));
        // Queued in every case, also where no question is expected; the recorded questions tell
        // whether one was asked.
        dialogs.answerSaveChoice(c.answer);
        const QString job = QDir(pictures.path()).filePath(QStringLiteral("晚上.cmjob"));
        // Without a queued path the save dialog returns an empty one, which is a cancel.
        if (c.fileChosen)
            dialogs.answerFile(job);

        const bool closed = window->close();

        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(dialogs.questions(), c.changed ? QStringList { SAVE_QUESTION } : QStringList());
        EXPECT_EQ(QFile::exists(job), c.jobWritten);
        // A window that closed leaves no working copy to offer back.
        if (closed) {
            EXPECT_FALSE(QFile::exists(workingCopy()));
        }
    }

    // The values after each name are changed, answer, fileChosen, closes and jobWritten. The
    // second case, for example, ticks a row, chooses Save and a path, and so must close with the
    // file written; the third lacks the path and must stay open.
    INSTANTIATE_TEST_SUITE_P(Cases, ClosePrompt,
        testing::Values(CloseCase { "nothing_changed_closes_without_a_question", false, SaveChoice::Cancel,
                            false, true, false },
            CloseCase { "save_writes_the_job_then_closes", true, SaveChoice::Save, true, true, true },
            CloseCase { "save_with_the_file_dialog_cancelled_stays_open", true, SaveChoice::Save, false,
                false, false },
            CloseCase { "discard_closes_without_writing", true, SaveChoice::Discard, false, true, false },
            CloseCase { "cancel_stays_open", true, SaveChoice::Cancel, false, false, false }),
        caseName<CloseCase>);

    TEST_F(KeepWork, aSavedJobClosesWithoutAQuestionUntilTheNextChange)
    {
        openAndScan();
        tick(QStringLiteral("a.jpg"));
        dialogs.answerFile(QDir(pictures.path()).filePath(QStringLiteral("任务.cmjob")));
        window->form().saveJobAction->trigger();
        edit(QStringLiteral("b.jpg"), PictureColumn::QUANTITY, QStringLiteral("2"));
        // No save choice is queued, so the question gets Cancel and close() returns false.
        EXPECT_FALSE(window->close());
        EXPECT_EQ(dialogs.questions(), QStringList { SAVE_QUESTION });
    }

    TEST_F(KeepWork, theWorkingCopyIsOfferedBackAfterACrashAndDroppedWhenDeclined)
    {
        openAndScan();
        tick(QStringLiteral("b.jpg"));
        edit(QStringLiteral("b.jpg"), PictureColumn::QUANTITY, QStringLiteral("4"));
        EXPECT_EVENTUALLY_EQ_WITH_TIMEOUT(QFile::exists(workingCopy()), true, 10000);
        window.reset(); // as a crash leaves it: no close

        // Queued before open(), since the question has already been asked when open() returns.
        dialogs.answerYesNo(true);
        open();
        EXPECT_EQ(dialogs.questions(), QStringList { RECOVER_QUESTION });
        // Read off the window's thread, as any job is.
        EXPECT_EVENTUALLY_EQ(window->pictures().rowCount(), 4);
        // The wait above only records a failure; this stops the test before a row number of -1
        // could be used.
        ASSERT_EQ(window->pictures().rowCount(), 4);
        const int b = rowOf(QStringLiteral("b.jpg"));
        EXPECT_TRUE(window->pictures().isTicked(b));
        EXPECT_EQ(window->pictures().cell(b, PictureColumn::QUANTITY), "4");
        EXPECT_TRUE(QFile::exists(workingCopy())) << "kept until the work is saved";

        window.reset();
        dialogs.answerYesNo(false);
        open();
        EXPECT_EQ(window->pictures().rowCount(), 0);
        EXPECT_FALSE(QFile::exists(workingCopy()));
    }

    TEST_F(KeepWork, aWorkingCopyWhoseReadingIsCancelledIsOfferedAgainAtTheNextStart)
    {
        Job work;
        work.rows.resize(5000);
        for (PictureRow& row : work.rows)
            row.setCell(PictureColumn::QUANTITY, u"1");
        // saveJob returns an empty string on success and this comparison relies on it.
        ASSERT_EQ(saveJob(work, workingCopy()), QString());
        dialogs.answerYesNo(true);
        // The window is built directly and the dialog looked up at once, so the dialog must be
        // there as soon as the constructor returns.
        window.emplace(dialogs, desktop, dataDir.path());
        // The QPointer turns null when the dialog is deleted, which is what the wait below looks
        // for.
        QPointer<JobProgressDialog> progress = window->findChild<JobProgressDialog*>();
        ASSERT_TRUE(progress);
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        cancel->click();
        EXPECT_EVENTUALLY_EQ(progress.isNull(), true);
        EXPECT_EQ(window->pictures().rowCount(), 0);

        // No save choice is queued, so if a question were asked it would get Cancel and close()
        // would return false.
        EXPECT_TRUE(window->close()) << "nothing was changed";
        EXPECT_TRUE(QFile::exists(workingCopy()));
    }

    TEST_F(KeepWork, theLineBelowTheListPricesTheTickedPicturesFromTheTableAsItIsNow)
    {
        {
            // The inner block ends the editor's life before the window opens on the same data
            // folder.
            SizeListModel sizes;
            SizeTableEditor editor(sizes, dataDir.path());
            ASSERT_TRUE(editor.start().ok);
            ASSERT_TRUE(editor
                            .add({ QStringLiteral("小"), QStringLiteral("5.08"), QStringLiteral("3.81"),
                                QStringLiteral("1") })
                            .ok);
            // 5.08 × 3.81 cm at 240 元 a square metre is 0.4645 元, printed 0.46.
            ASSERT_TRUE(editor.savePrice(QStringLiteral("240")).ok);
        }
        openAndScan();
        EXPECT_EQ(selectionLine(), "已选 0 张 · 0 份 · 合计 0.00 元");
        tick(QStringLiteral("a.jpg"));
        edit(QStringLiteral("a.jpg"), PictureColumn::QUANTITY, QStringLiteral("100"));
        // 0.46 a print, as a quote prints it, times 100.
        EXPECT_EVENTUALLY_EQ(selectionLine(), "已选 1 张 · 100 份 · 合计 46.00 元");

        tick(QStringLiteral("b.jpg"));
        edit(QStringLiteral("b.jpg"), PictureColumn::QUANTITY, QStringLiteral("3"));
        // A ticked text file is no picture: neither counted nor priced.
        tick(QStringLiteral("客户要求.txt"));
        // b.jpg adds 3 prints at the same 0.46: 46.00 + 1.38 = 47.38.
        EXPECT_EVENTUALLY_EQ(selectionLine(), "已选 2 张 · 103 份 · 合计 47.38 元");

        // A size not in the table cannot be priced, and the line says so.
        window->pictures().setPrintSize(rowOf(QStringLiteral("b.jpg")), QStringLiteral("大"));
        // The 3 prints of b.jpg stay in the 103, but only a.jpg's 46.00 is left in the total.
        EXPECT_EVENTUALLY_EQ(selectionLine(), "已选 2 张 · 103 份 · 合计 46.00 元 · 1 张无法计价");
        window->pictures().setPrintSize(rowOf(QStringLiteral("b.jpg")), QStringLiteral("小"));
        // With 小 set as its print size, b.jpg costs the table's 1 yuan a print instead of the
        // price by area: 46.00 + 3 × 1 = 49.00.
        EXPECT_EVENTUALLY_EQ(selectionLine(), "已选 2 张 · 103 份 · 合计 49.00 元");

        // A new price per square metre counts at once: 1.9355 元 a print of a.jpg, printed 1.94.
        type(QStringLiteral("编辑框_一平米"), QStringLiteral("1000"));
        // Only a.jpg follows the new price: 100 × 1.94 = 194.00, and b.jpg keeps its 3.00 from the
        // table.
        EXPECT_EVENTUALLY_EQ(selectionLine(), "已选 2 张 · 103 份 · 合计 197.00 元");
    }

} // namespace
} // namespace cmcheck::test
