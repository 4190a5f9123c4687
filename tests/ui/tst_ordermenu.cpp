/*
 * Drives the application's real window through its menu actions and lists with Google Test, and
 * checks what the operator would then find: messages, cells, job files, quotes, copied and printed
 * pictures. A fixture stores a size table on disk, builds the window over it and fills three rows;
 * each test starts from a new fixture. Answers for the file, folder and confirm dialogs are handed
 * to the shared dialogs object before the action that asks for them is triggered, and a confirm,
 * folder or quote dialog left without an answer counts as declined or cancelled. Messages and
 * questions add up there over a test, so expected counts include earlier steps. Some actions
 * finish after trigger() returns, and their results are waited for with the EVENTUALLY macros.
 */
#include "bytebuilder.h"
#include "catalogue/collectfiles.h"
#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "eventually.h"
#include "measure/pictureprobe.h"
#include "order/jobfile.h"
#include "printfixtures.h"
#include "ui/jobprogressdialog.h"
#include "windowtest.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The real window with three rows in its list, as after a scan, a size check and a costing,
    // its size table holding 6寸 at 2.675 and 30 元 per square metre.
    class OrderMenu : public WindowTest {
    protected:
        // The order matters: the table and the price must lie in dataDir before the window is
        // built over that folder. The checks are EXPECT because Google Test's ASSERT macros return
        // from the function, which a constructor does not allow.
        OrderMenu()
        {
            // This model serves the editor only and dies with the constructor. What reaches the
            // window is what the editor stored in dataDir.
            SizeListModel sizes;
            SizeTableEditor editor(sizes, dataDir.path());
            EXPECT_TRUE(editor.start().ok);
            EXPECT_TRUE(editor
                            .add({ QStringLiteral("6寸"), QStringLiteral("15.24"), QStringLiteral("10.16"),
                                QStringLiteral("2.675") })
                            .ok);
            EXPECT_TRUE(editor.savePrice(QStringLiteral("30")).ok);
            window.emplace(dialogs, desktop, dataDir.path());
            // Each file holds just its own name as bytes, so it exists on disk but is no picture.
            // Pixel and centimetre values are therefore typed into the cells: 1800 × 1200 px at
            // 15.24 × 10.16 cm, which is 6 × 4 inches, so 300 ppi. Tests that need real pixels
            // overwrite a.jpg.
            const auto add = [&](const QString& name, const QString& size, const QString& cost, bool ticked) {
                const QString path = writeFixture(pictures.path(), name, name.toUtf8());
                const int row = window->pictures().appendRow();
                window->pictures().setCell(row, PictureColumn::NAME, name);
                window->pictures().setCell(row, PictureColumn::WIDTH_PX, QStringLiteral("1800"));
                window->pictures().setCell(row, PictureColumn::HEIGHT_PX, QStringLiteral("1200"));
                window->pictures().setCell(row, PictureColumn::WIDTH_CM, QStringLiteral("15.24"));
                window->pictures().setCell(row, PictureColumn::HEIGHT_CM, QStringLiteral("10.16"));
                window->pictures().setCell(row, PictureColumn::PATH, path);
                window->pictures().setCell(row, PictureColumn::SIZE_NAME, size);
                window->pictures().setCell(row, PictureColumn::COST, cost);
                window->pictures().setCell(row, PictureColumn::QUANTITY, QStringLiteral("1"));
                window->pictures().setTicked(row, ticked);
            };
            add(QStringLiteral("a.jpg"), QStringLiteral("6寸"), QStringLiteral("2.675"), true);
            // b.jpg is the row without a table size, costed by area: 0.1524 m × 0.1016 m × 30 =
            // 0.4645152. Its size text stands for "not matched" although its centimetres equal
            // those of 6寸. c.jpg below differs from a.jpg in its name and its missing tick, so it
            // shows whether an action keeps to the ticked rows.
            add(QStringLiteral("b.jpg"), QStringLiteral("未设置此尺寸"), QStringLiteral("0.4645152"), true);
            add(QStringLiteral("c.jpg"), QStringLiteral("6寸"), QStringLiteral("2.675"), false);
        }

        // Turns each row into one string, its cells joined by "|" with "|✓" added when ticked.
        // Comparing two such lists therefore compares row count, order, cell texts and ticks at
        // once.
        [[nodiscard]] QStringList rowTexts() const
        {
            QStringList texts;
            for (int row = 0; row < window->pictures().rowCount(); ++row)
                texts << window->pictures().row(row).cells().join(u'|')
                        + (window->pictures().isTicked(row) ? QStringLiteral("|✓") : QString());
            return texts;
        }

        // Receives what the tests write, apart from the pictures and the data folder, and is
        // deleted with the fixture.
        QTemporaryDir output;
    };

    TEST_F(OrderMenu, ASavedJobOpensAsItWasAndADamagedOneChangesNothing)
    {
        // A width that is no number must come back from the job unchanged, so cells have to be
        // stored as their text and not as parsed values.
        window->pictures().setCell(1, PictureColumn::WIDTH_CM, QStringLiteral("改过"));
        window->pictures().setCell(1, PictureColumn::QUANTITY, QStringLiteral("5"));
        control<QLineEdit>("编辑框7")->setText(QStringLiteral("3.14"));
        const QStringList saved = rowTexts();
        const QString job = output.filePath(QStringLiteral("明天.cmjob"));
        // The name is given without its extension, while the job is opened below as 明天.cmjob:
        // saving has to append it.
        dialogs.answerFile(output.filePath(QStringLiteral("明天")));
        window->form().saveJobAction->trigger();
        EXPECT_EQ(dialogs.messages().value(0), "任务已保存。");

        // The list and the price box are emptied first, so that what appears after opening can
        // come only from the job file.
        window->pictures().clear();
        control<QLineEdit>("编辑框7")->clear();
        dialogs.answerFile(job);
        window->form().openJobAction->trigger();
        EXPECT_EVENTUALLY_EQ(rowTexts(), saved);
        EXPECT_EQ(control<QLineEdit>("编辑框7")->text(), "3.14");

        const QString damaged = output.filePath(QStringLiteral("坏.cmjob"));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Format and version are right but the text ends inside the rows array, so a reader that
        // trusts the header alone would take this file for a job.
        file.write("{\"format\": \"cmcheck-job\", \"version\": 1, \"rows\": [");
        file.close();
        dialogs.answerFile(damaged);
        window->form().openJobAction->trigger();
        // Waiting for the second message comes before comparing the rows. Compared earlier, they
        // would match merely because the job was still being read.
        EXPECT_EVENTUALLY_EQ(dialogs.messages().size(), 2);
        EXPECT_EQ(dialogs.messages().value(1),
            "无法打开任务文件 " + damaged + "：文件已损坏或不是 cmcheck 任务文件。当前列表保持不变。");
        EXPECT_EQ(rowTexts(), saved);
    }

    TEST_F(OrderMenu, ALargeJobIsReadOffTheWindowsThreadAndACancelKeepsTheListAsItWas)
    {
        // The job is built and saved without the window, which keeps its three rows. The 5000
        // paths name files that are never created, and the job must open all the same.
        Job large;
        for (int i = 0; i < 5000; ++i) {
            PictureRow picture;
            picture.setCell(PictureColumn::NAME, QStringLiteral("%1.jpg").arg(i));
            picture.setCell(PictureColumn::PATH, output.filePath(QStringLiteral("%1.jpg").arg(i)));
            picture.setCell(PictureColumn::QUANTITY, QStringLiteral("1"));
            large.rows.push_back(picture);
        }
        const QString path = output.filePath(QStringLiteral("大.cmjob"));
        // saveJob reports through its return value: an empty string is taken as success.
        ASSERT_EQ(saveJob(large, path), QString());
        const QStringList before = rowTexts();

        // Cancelled in its progress window, the job leaves the list as it was and says nothing.
        dialogs.answerFile(path);
        window->form().openJobAction->trigger();
        // The window is looked up straight after the trigger, before the test runs the event loop
        // again. QPointer turns null when the dialog is destroyed, so the end of the work can be
        // awaited without touching a deleted object. It also ensures that the lookup in the second
        // round cannot find the first dialog.
        QPointer<JobProgressDialog> progress = window->findChild<JobProgressDialog*>();
        ASSERT_TRUE(progress);
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        cancel->click();
        EXPECT_EVENTUALLY_EQ(progress.isNull(), true);
        EXPECT_EQ(rowTexts(), before);
        EXPECT_EQ(dialogs.messages(), QStringList());

        // Read to its end, the job replaces the list only once it is whole.
        dialogs.answerFile(path);
        window->form().openJobAction->trigger();
        progress = window->findChild<JobProgressDialog*>();
        ASSERT_TRUE(progress);
        EXPECT_EQ(rowTexts(), before) << "the window answers while the job is read";
        EXPECT_EVENTUALLY_EQ(progress.isNull(), true);
        // ASSERT, because the next line reads the last row, index 4999, which must exist.
        ASSERT_EQ(window->pictures().rowCount(), 5000);
        EXPECT_EQ(window->pictures().cell(4999, PictureColumn::NAME), "4999.jpg");
        EXPECT_EQ(dialogs.messages(), QStringList());
    }

    TEST_F(OrderMenu, F5AfterOpeningAJobListsTheJobsFolderOrNothingWhenItNamesNone)
    {
        // Saved before any folder was scanned: the fixture put its rows in directly, so this job
        // has rows but names no folder.
        const QString withoutFolder = output.filePath(QStringLiteral("无文件夹.cmjob"));
        dialogs.answerFile(withoutFolder);
        window->form().saveJobAction->trigger();
        scan(pictures.path(), 3);
        // This value marks rows that come from the job. The file names are the same in job and
        // folder, but a fresh listing leaves the size cell empty, so the cell tells below which of
        // the two filled the list.
        window->pictures().setCell(0, PictureColumn::SIZE_NAME, QStringLiteral("6寸"));
        // The job is the window's state, whatever a label has come to show.
        control<QLabel>("透明标签3")->setText(QStringLiteral("别处"));
        control<QLabel>("透明标签5")->setText(QStringLiteral("乱写"));
        const QString withFolder = output.filePath(QStringLiteral("有文件夹.cmjob"));
        dialogs.answerFile(withFolder);
        window->form().saveJobAction->trigger();

        // Another folder listed, then the job opened: F5 lists the job's folder again.
        QTemporaryDir other;
        (void)writeFixture(other.path(), "other.txt", "x");
        // The other folder holds a single file, so a row count of 1 shows that its listing has
        // replaced the three rows before the job is opened.
        dialogs.answerFolder(other.path());
        window->form().chooseFolderAction->trigger();
        EXPECT_EVENTUALLY_EQ(window->pictures().rowCount(), 1);
        dialogs.answerFile(withFolder);
        window->form().openJobAction->trigger();
        EXPECT_EVENTUALLY_EQ(window->pictures().cell(0, PictureColumn::SIZE_NAME), "6寸");
        // Repeats the check as ASSERT to end the test here if the job did not arrive, since the
        // rescan below would then prove nothing.
        ASSERT_EQ(window->pictures().cell(0, PictureColumn::SIZE_NAME), "6寸");
        EXPECT_EQ(control<QLabel>("透明标签3")->text(), folderPathWithSeparator(pictures.path()));
        EXPECT_EQ(control<QLabel>("透明标签5")->text(), "横图片有：");
        window->form().rescanFolderAction->trigger();
        const auto names = [this] {
            QStringList texts;
            for (int row = 0; row < window->pictures().rowCount(); ++row)
                texts << window->pictures().cell(row, PictureColumn::NAME);
            return texts;
        };
        EXPECT_EVENTUALLY_EQ(names(), QStringList({ "a.jpg", "b.jpg", "c.jpg" }));
        // The rows come from the folder, not the job: no size checked yet.
        EXPECT_EQ(window->pictures().cell(0, PictureColumn::SIZE_NAME), QString());

        dialogs.answerFile(withoutFolder);
        window->form().openJobAction->trigger();
        // A job without a folder must also drop the folder of the job opened before it, or F5
        // would list pictures that have nothing to do with the rows shown.
        EXPECT_EVENTUALLY_EQ(window->form().rescanFolderAction->isEnabled(), false);
    }

    TEST_F(OrderMenu, AQuoteAsksForTheStudioOnceAndRemembersIt)
    {
        const StudioDetails studio { QStringLiteral("青禾影楼"), QStringLiteral("0571-1"),
            QStringLiteral("西湖路"), QStringLiteral("七日内有效") };
        dialogs.answerQuoteDetails(studio, QStringLiteral("张三"));
        const QString quote = output.filePath(QStringLiteral("q.csv"));
        // The quote needs both answers: the details first, then the file to write to.
        dialogs.answerFile(quote);
        window->form().exportQuoteAction->trigger();
        EXPECT_EQ(dialogs.messages(), QStringList({ "已导出：" + quote }));
        QFile written(quote);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        // The lines checked next hold rounded amounts. 2.675 has to become 2.68, which needs
        // decimal rounding: as a binary double it lies just below 2.675 and would round to 2.67.
        // The area price 0.4645152 becomes 0.46. Only the two ticked rows are numbered.
        EXPECT_TRUE(text.contains("客户：张三")) << text.toStdString();
        EXPECT_TRUE(
            text.contains("1,a.jpg,6寸,2.68,1,2.68\r\n2,b.jpg,按面积 15.24 × 10.16 厘米,0.46,1,0.46\r\n"))
            << text.toStdString();
        // The total line holds two pictures, two prints and the sum of the printed amounts, 2.68 +
        // 0.46 = 3.14.
        EXPECT_TRUE(text.contains("合计,2,2,3.14")) << text.toStdString();

        // The next quote's dialog opens with the studio as stored; a cancel writes nothing.
        window->form().exportQuoteAction->trigger();
        // ASSERT guards the two index accesses below. The first dialog must have opened blank, the
        // second with the details entered in the first.
        ASSERT_EQ(dialogs.studiosShown().size(), 2U);
        EXPECT_EQ(dialogs.studiosShown()[0], StudioDetails());
        EXPECT_EQ(dialogs.studiosShown()[1], studio);
        EXPECT_EQ(QSettings(QDir(dataDir.path()).filePath("cmcheck.ini"), QSettings::IniFormat)
                      .value("studio/name")
                      .toString(),
            "青禾影楼");
        // Still only the message of the first export: the cancelled one is silent.
        EXPECT_EQ(dialogs.messages().size(), 1);
    }

    TEST_F(OrderMenu, AQuantityTypedInTheListIsCheckedAndCountsOnTheQuote)
    {
        // Mouse events need a view that is shown and laid out, so this test waits for the window
        // to be exposed.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*window));
        auto* list = control<QTableView>("超级列表框1");
        auto* box = control<QLineEdit>("编辑框1");
        // Edits the first row's quantity as an operator would: scroll to the cell, click,
        // double-click, type, Return. The cell must lie wholly inside the viewport before its
        // centre is taken, or the click would miss it. The box's text is compared with the cell to
        // prove the editor opened over the right column. A failing ASSERT in here leaves the
        // lambda only, not the test.
        const auto typeQuantity = [&](const QString& text) {
            const QModelIndex cell = list->model()->index(0, PictureColumn::QUANTITY);
            list->scrollTo(cell);
            EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(
                list->viewport()->rect().contains(list->visualRect(cell)), 5000);
            const QPoint at = list->visualRect(cell).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            ASSERT_TRUE(box->isVisible());
            ASSERT_EQ(box->text(), window->pictures().cell(0, PictureColumn::QUANTITY))
                << "the box is over 份数";
            box->setText(text);
            QTest::keyClick(box, Qt::Key_Return);
        };
        // A number, but not a whole one: it must be refused with a message and leave the 1 in
        // place.
        typeQuantity(QStringLiteral("2.5"));
        EXPECT_EVENTUALLY_EQ(
            dialogs.messages().value(0), QString("份数必须是 1 到 9999 之间的整数，此格保持原值。"));
        EXPECT_EQ(window->pictures().cell(0, PictureColumn::QUANTITY), "1");
        typeQuantity(QStringLiteral("3"));
        EXPECT_EVENTUALLY_EQ(window->pictures().cell(0, PictureColumn::QUANTITY), QString("3"));

        dialogs.answerQuoteDetails({ QStringLiteral("青禾影楼"), {}, {}, {} }, QStringLiteral("张三"));
        const QString quote = output.filePath(QStringLiteral("q.csv"));
        dialogs.answerFile(quote);
        window->form().exportQuoteAction->trigger();
        EXPECT_EQ(dialogs.messages().value(1), "已导出：" + quote);
        QFile written(quote);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The line amount is the printed unit price times the quantity, 2.68 × 3 = 8.04.
        // Multiplying the unrounded price would give 8.025, printed as 8.03, and a customer could
        // not follow the line.
        const QString text = QString::fromUtf8(written.readAll());
        // The printed 2.68 × 3, so that the line checks.
        EXPECT_TRUE(
            text.contains("1,a.jpg,6寸,2.68,3,8.04\r\n2,b.jpg,按面积 15.24 × 10.16 厘米,0.46,1,0.46\r\n"))
            << text.toStdString();
        // The summary of one size gives pictures, then prints, then amount: one picture, three
        // prints, 8.04. The total below adds b.jpg: two pictures, 3 + 1 = 4 prints, 8.04 + 0.46 =
        // 8.50.
        EXPECT_TRUE(text.contains("6寸,1,3,8.04\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("合计,2,4,8.50")) << text.toStdString();
        EXPECT_EQ(dialogs.messages().size(), 2);
    }

    TEST_F(OrderMenu, ThePrintSizeIsPickedFromTheTableForTheTickedRowsOrOneCellAndDeleteClearsIt)
    {
        // 8寸, and 6寸 turned: each name is offered once.
        for (const QStringList& size : { QStringList { "8寸", "20.32", "15.24", "5" },
                 QStringList { "6寸", "10.16", "15.24", "2.675" } }) {
            control<QLineEdit>("编辑框_图片名称")->setText(size[0]);
            control<QLineEdit>("编辑框2")->setText(size[1]);
            control<QLineEdit>("编辑框4")->setText(size[2]);
            control<QLineEdit>("编辑框5")->setText(size[3]);
            press("按钮11");
        }
        PictureListModel& rows = window->pictures();
        const auto printSizes = [&] {
            return QStringList { rows.printSize(0), rows.printSize(1), rows.printSize(2) };
        };
        // Nothing has been chosen yet, so a.jpg and c.jpg fall back to their matched 6寸. b.jpg has
        // no matched size and therefore shows none.
        ASSERT_EQ(printSizes(), QStringList({ "6寸", "", "6寸" })) << "the matched size until set";

        auto* menu = window->findChild<QMenu*>(QStringLiteral("menu_冲印尺寸"));
        ASSERT_NE(menu, nullptr);
        // The signal a menu sends before it opens is emitted by hand, so the entries are read as
        // the operator would see them although the menu never pops up.
        emit menu->aboutToShow();
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries << action->text();
        EXPECT_EQ(entries,
            QStringList({ "6寸", "8寸", "", "按建议尺寸", "清除冲印尺寸", "", "留白（整张图片加白边）",
                "裁切（不留白）" }));
        // Picks an entry by its text. A text that no entry has triggers nothing and raises no
        // failure here, so each call has to be followed by a check of its effect.
        const auto choose = [&](const QString& entry) {
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                if (action->text() == entry)
                    action->trigger();
            }
        };
        choose(QStringLiteral("8寸"));
        EXPECT_EQ(printSizes(), QStringList({ "8寸", "8寸", "6寸" })) << "the ticked rows only";
        choose(QStringLiteral("清除冲印尺寸"));
        // Cleared is not the same as never set: a.jpg does not fall back to its matched 6寸 but
        // stays empty.
        EXPECT_EQ(printSizes(), QStringList({ "", "", "6寸" }));

        // Printed whole on white, the ticked rows only; cut again, the crop's position kept.
        rows.setPrintPlacement(0, { 0.0F, 0.5F, false });
        choose(QStringLiteral("留白（整张图片加白边）"));
        EXPECT_EQ(rows.printPlacement(0), (PrintPlacement { 0.0F, 0.5F, true }));
        EXPECT_TRUE(rows.printPlacement(1).pad);
        EXPECT_FALSE(rows.printPlacement(2).pad);
        choose(QStringLiteral("裁切（不留白）"));
        EXPECT_EQ(rows.printPlacement(0), (PrintPlacement { 0.0F, 0.5F, false }));
        // b.jpg has no matched size but does have a suggested one, and the choice below relies on
        // that.
        ASSERT_EQ(rows.cell(1, PictureColumn::SUGGESTED_SIZE), "6寸");
        choose(QStringLiteral("按建议尺寸"));
        EXPECT_EQ(printSizes(), QStringList({ "6寸", "6寸", "6寸" }));
        rows.setTicked(0, false);
        rows.setTicked(1, false);
        choose(QStringLiteral("8寸"));
        // The two earlier messages come from adding sizes at the start of the test. With no row
        // ticked, the choice must give only the notice and change no row.
        EXPECT_EQ(dialogs.messages(),
            QStringList({ "添加成功！", "添加成功！", "没有勾选的图片，请先勾选要设置冲印尺寸的图片。" }));
        EXPECT_EQ(printSizes(), QStringList({ "6寸", "6寸", "6寸" }));

        // One cell: the cell editor drops the table's names down, and a pick is the cell's.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*window));
        auto* list = control<QTableView>("超级列表框1");
        auto* box = control<QLineEdit>("编辑框1");
        const QModelIndex cell = list->model()->index(0, PictureColumn::PRINT_SIZE);
        list->scrollTo(cell);
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(list->viewport()->rect().contains(list->visualRect(cell)), 5000);
        const QPoint at = list->visualRect(cell).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(box->isVisible());
        // The names are offered through a completer set on the shared cell editor, and its list
        // must already be open without any typing.
        QCompleter* dropDown = box->completer();
        ASSERT_NE(dropDown, nullptr);
        EXPECT_TRUE(dropDown->popup()->isVisible());
        // Two names from three table rows, since 6寸 is in the table twice, once for each
        // orientation.
        EXPECT_EQ(dropDown->model()->rowCount(), 2);
        // Emitting the completer's signal stands in for a click in the drop-down. The pick must
        // close the editor and be stored without Return.
        emit dropDown->activated(QStringLiteral("8寸"));
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(rows.printSize(0), "8寸");

        // Delete on a 冲印尺寸 cell clears it; on another cell it leaves the row alone.
        list->setCurrentIndex(list->model()->index(2, PictureColumn::NAME));
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(rows.printSize(2), "6寸");
        list->setCurrentIndex(list->model()->index(2, PictureColumn::PRINT_SIZE));
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(rows.printSize(2), "");
        // Another column's cell editor offers nothing.
        const QModelIndex quantity = list->model()->index(0, PictureColumn::QUANTITY);
        list->scrollTo(quantity);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(quantity).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(quantity).center());
        ASSERT_TRUE(box->isVisible());
        // The same line edit serves all these cells, so the completer set for 冲印尺寸 has to be taken
        // off again, or a quantity would be offered size names.
        EXPECT_EQ(box->completer(), nullptr);
    }

    TEST_F(OrderMenu, ANameThatGainsItsExtensionReplacesAFileOnlyWhenTheOperatorSaysSo)
    {
        // Creates a file with known old content and returns its path. EXPECT is used because
        // ASSERT cannot return from a lambda that yields a value.
        const auto existing = [&](const QString& name) {
            const QString path = output.filePath(name);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("旧");
            return path;
        };
        // A file that cannot be opened reads as empty, which differs from the old content, so a
        // file lost on the way fails the checks too.
        const auto content = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QString list = existing(QStringLiteral("清单.xlsx"));
        const QString job = existing(QStringLiteral("明天.cmjob"));
        const auto question = [](const QString& path) {
            return "“" + QDir::toNativeSeparators(path) + "”已存在。要替换它吗？";
        };

        // Declined: nothing is written, and saying nothing more.
        dialogs.answerFile(output.filePath(QStringLiteral("清单")));
        window->form().exportListAction->trigger();
        dialogs.answerFile(output.filePath(QStringLiteral("明天")));
        window->form().saveJobAction->trigger();
        EXPECT_EQ(dialogs.questions(), QStringList({ question(list), question(job) }));
        EXPECT_EQ(content(list), "旧");
        EXPECT_EQ(content(job), "旧");
        EXPECT_TRUE(dialogs.messages().isEmpty());

        dialogs.answerConfirm(true);
        dialogs.answerFile(output.filePath(QStringLiteral("清单")));
        window->form().exportListAction->trigger();
        // An .xlsx file is a ZIP package, and those begin with "PK". This shows that the old
        // content was replaced by a workbook.
        EXPECT_TRUE(content(list).startsWith("PK"));
        // A name typed with its extension was the dialog's own question.
        dialogs.answerFile(job);
        window->form().saveJobAction->trigger();
        // Two declined questions plus the one for the list just confirmed. The job, named in full,
        // must not add a fourth.
        EXPECT_EQ(dialogs.questions().size(), 3);
        EXPECT_TRUE(content(job).startsWith("{"));
    }

    TEST_F(OrderMenu, F5OnAFolderGoneSinceSaysSoAndKeepsTheList)
    {
        // Held by pointer so that the folder can be deleted in the middle of the test; its path is
        // copied before that.
        auto gone = std::make_unique<QTemporaryDir>();
        (void)writeFixture(gone->path(), "a.txt", "x");
        scan(gone->path(), 1);
        const QString folder = gone->path();
        gone.reset();
        window->form().rescanFolderAction->trigger();
        EXPECT_EQ(dialogs.messages(),
            QStringList({ "找不到文件夹“" + QDir::toNativeSeparators(folder) + "”，列表保持不变。" }));
        EXPECT_EQ(window->pictures().rowCount(), 1);
    }

    TEST_F(OrderMenu, AQuoteOfAPrintSizeNotInTheTableIsRefusedNamingTheRow)
    {
        // Row 0 is reported as 第 1 行, counted from one. b.jpg is not named, because a row without
        // a print size is priced by area.
        window->pictures().setPrintSize(0, QStringLiteral("7寸"));
        window->form().exportQuoteAction->trigger();
        EXPECT_EQ(dialogs.messages(),
            QStringList({ "报价单未导出，以下图片无法计价：\n第 1 行 a.jpg：冲印尺寸“7寸”不在尺寸表中" }));
        // The prices are checked before the studio's details are asked for, so the operator types
        // nothing for a quote that cannot be made.
        EXPECT_TRUE(dialogs.studiosShown().empty());
    }

    TEST_F(OrderMenu, AQuoteWithLinesAtZeroGoesOutOnlyWhenTheOperatorConfirms)
    {
        // A price of 0 per square metre affects only what is costed by area: b.jpg falls to 0.00,
        // while a.jpg keeps its table price and stays out of the question.
        window->form().编辑框_一平米->setText(QStringLiteral("0"));
        window->form().exportQuoteAction->trigger();
        EXPECT_EQ(dialogs.questions(),
            QStringList(
                { "以下图片的金额为 0.00：\nb.jpg（按面积 15.24 × 10.16 厘米）\n仍要导出报价单吗？" }));
        EXPECT_TRUE(dialogs.studiosShown().empty()) << "declined, nothing more is asked";

        dialogs.answerConfirm(true);
        dialogs.answerQuoteDetails({ QStringLiteral("青禾影楼"), {}, {}, {} }, QStringLiteral("张三"));
        const QString quote = output.filePath(QStringLiteral("q.csv"));
        dialogs.answerFile(quote);
        window->form().exportQuoteAction->trigger();
        EXPECT_EQ(dialogs.messages(), QStringList({ "已导出：" + quote }));
    }

    TEST_F(OrderMenu, CopyBySizeFillsTheSizeFoldersAndReportsTheOrderList)
    {
        dialogs.answerFolder(output.path());
        window->form().copyBySizeAction->trigger();
        // The message comes at the end of the copying, so the files are looked for only after it.
        EXPECT_EVENTUALLY_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().value(0),
            "转存成功！\n已导出：" + QDir(output.path()).filePath("订单清单.csv"));
        EXPECT_TRUE(QFile::exists(output.filePath("6寸/a.jpg")));
        // The folder takes its name from the size cell, so even the text for an unmatched size
        // becomes a folder and b.jpg is still copied.
        EXPECT_TRUE(QFile::exists(output.filePath("未设置此尺寸/b.jpg")));
        EXPECT_FALSE(QFile::exists(output.filePath("6寸/c.jpg"))) << "c.jpg is not ticked";
    }

    TEST_F(OrderMenu, CopyBySizeWithoutAFolderSaysSo)
    {
        window->form().copyBySizeAction->trigger();
        EXPECT_EQ(dialogs.messages(), QStringList({ "请指定按尺寸转存的文件夹！" }));
        // The recorded title shows that a folder was asked for, and that the message follows from
        // the missing answer.
        EXPECT_EQ(dialogs.folderTitles(), QStringList({ "请选择按尺寸转存的目录" }));
    }

    TEST_F(OrderMenu, ExportPrintsAsksAboutBlurryPicturesThenWritesAndProvesTheFiles)
    {
        // a.jpg becomes a real 600 × 400 picture: 100 ppi at 6寸, below the minimum of 150.
        writeFixture(pictures.path(), "a.jpg", writePrintFixture(sized(600, 400)));
        ASSERT_NE(window->form().exportPrintsAction, nullptr);
        window->form().exportPrintsAction->trigger();
        EXPECT_EQ(dialogs.questions(),
            QStringList({ "以下图片按冲印尺寸打印会模糊：\na.jpg（6寸，100 ppi）\n仍要导出冲印文件吗？" }));
        EXPECT_TRUE(dialogs.folderTitles().isEmpty()) << "declined, no folder is asked for";

        dialogs.answerConfirm(true);
        dialogs.answerFolder(output.path());
        window->form().exportPrintsAction->trigger();
        QStringList progressTitles;
        // Looked up right after the trigger, while the export is still under way. The window may
        // own several progress dialogs, hence the search for one title among them.
        for (const QProgressDialog* progress : window->findChildren<QProgressDialog*>())
            progressTitles << progress->windowTitle();
        EXPECT_TRUE(progressTitles.contains(QStringLiteral("正在导出冲印文件"))) << "an export, not a copy";
        EXPECT_EVENTUALLY_EQ(dialogs.messages().size(), 1);
        const QString message = dialogs.messages().value(0);
        EXPECT_TRUE(message.contains(QStringLiteral("跳过 b.jpg"))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("已导出 1 个文件，全部与尺寸表一致")))
            << message.toStdString();
        // The file is made at the print's size, not the picture's: 6 × 4 inches at 300 ppi is 1800
        // × 1200, enlarged here from 600 × 400.
        const ProbeResult printed = probePicture(output.filePath(QStringLiteral("6寸/a.jpg")));
        EXPECT_EQ(QSize(printed.widthPx, printed.heightPx), QSize(1800, 1200));
        EXPECT_FALSE(QFile::exists(output.filePath("6寸/c.jpg"))) << "c.jpg is not ticked";
    }

    TEST_F(OrderMenu, ExportPrintsCutsTheCropWhereTheOperatorMovedIt)
    {
        // a.jpg: 3000 × 800, red on its left half, blue on its right; 6寸 keeps 1200 × 800 of it.
        PrintFixture halves = sized(3000, 800);
        // The colours meet at x = 1500. A crop in the middle would cover 900 to 2100 and end in
        // blue, while one at the left edge covers 0 to 1200 and is red throughout.
        halves.pixel = [](int x, int) {
            return x < 1500 ? Samples { 255, 0, 0, 0 } : Samples { 0, 0, 255, 0 };
        };
        writeFixture(pictures.path(), "a.jpg", writePrintFixture(halves));
        // The position lies below 0, and the export has to stop the crop at the picture's edge
        // instead of reading outside it.
        window->pictures().setPrintPlacement(0, { -1.0F, 0.5F, false }); // dragged past the left edge

        dialogs.answerFolder(output.path());
        window->form().exportPrintsAction->trigger();
        EXPECT_EVENTUALLY_EQ(dialogs.messages().size(), 1);
        QFile printed(output.filePath(QStringLiteral("6寸/a.jpg")));
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> rgb = decodeRgb(printed.readAll(), width, height);
        ASSERT_EQ(QSize(width, height), QSize(1800, 1200));
        // Its right edge is still red: the crop lies at the left of the picture, not in the middle.
        const auto at
            = [&](int x, int y) { return rgb.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 3; };
        // Three bytes per pixel, row after row: for x = 1799 and y = 600 the offset is (600 × 1800
        // + 1799) × 3 = 3245397. The limits 200 and 50 leave room for JPEG's loss, where pure 255
        // and 0 might not survive.
        for (const int x : { 0, width - 1 }) {
            EXPECT_GT(at(x, height / 2)[0], 200) << x;
            EXPECT_LT(at(x, height / 2)[2], 50) << x;
        }
    }

    // The tooltip's picture, decoded from its PNG.
    QImage tipImage(const QString& tip)
    {
        // In a data URL the encoded bytes follow the comma, and here they end at the quote closing
        // the attribute. Base64 uses neither character, so both searches stop in the right place.
        const qsizetype start = tip.indexOf(u',') + 1;
        const QString base64 = tip.mid(start, tip.indexOf(u'"', start) - start);
        return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    }

    TEST_F(OrderMenu, TheSortedListsThumbnailsShowTheCropToBePrintedAsThePictureListsDo)
    {
        // a.jpg: 3000 × 800 of grey; 6寸 keeps its middle 1200 × 800.
        PrintFixture grey = sized(3000, 800);
        // One flat grey, so a difference in brightness within the thumbnail can come only from the
        // shading.
        grey.pixel = [](int, int) { return Samples { 128, 128, 128, 0 }; };
        writeFixture(pictures.path(), "a.jpg", writePrintFixture(grey));
        // The cells must match the new file. The fixture's 1800 × 1200 has the same 3:2 shape as
        // 6寸 and would leave nothing to cut.
        window->pictures().setCell(0, PictureColumn::WIDTH_PX, QStringLiteral("3000"));
        window->pictures().setCell(0, PictureColumn::HEIGHT_PX, QStringLiteral("800"));
        press("按钮_分类横竖方");
        auto* landscape = control<ReportList>("超级列表框2");
        ASSERT_NE(landscape, nullptr);
        ASSERT_GT(landscape->model()->rowCount(), 0);
        const QModelIndex name = landscape->model()->index(0, 0);
        ASSERT_EQ(name.data().toString(), "a.jpg");
        // The thumbnail is not ready at once, so the tooltip is asked for again and again until it
        // holds a picture.
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(
            landscape->cellToolTip(name).startsWith("<img src=\"data:image/png;base64,"), 5000);

        const QImage tip = tipImage(landscape->cellToolTip(name));
        ASSERT_FALSE(tip.isNull());
        const int middle = tip.height() / 2;
        // The crop runs from 900 to 2100 of 3000, that is from 30 % to 70 % of the width. The
        // centre, at 50 %, lies inside it and must keep its grey; the point at 5 % lies in the
        // part cut off and must be clearly darker.
        EXPECT_NEAR(qGray(tip.pixel(tip.width() / 2, middle)), 128, 3) << "the print stays clear";
        EXPECT_LT(qGray(tip.pixel(tip.width() / 20, middle)), 80) << "what is cut is shaded";
    }

} // namespace
} // namespace cmcheck::test
