/*
 * Checks the sizes and price commands by their exit codes, their messages and the two data files
 * they keep in a data directory. Most tests send their commands through a fixture helper that
 * appends a temporary data directory, then read the table back with the list command. A
 * parameterised suite damages one of the two files beforehand and counts the stored records
 * directly in the table. The last two tests start real processes side by side to show that adds to
 * one shared file are neither lost nor reordered. Exit code 1 marks a refused or failed operation,
 * 2 a usage error.
 */
#include "casename.h"
#include "clirun.h"
#include "data/tablestore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // First line of every listing, so an empty table lists as exactly this text. Expected listings
    // are this header followed by their rows.
    const QString HEADER = QStringLiteral("图片名称\t宽CM\t高CM\t成本（元）\n");

    class SizesCommand : public ::testing::Test {
    protected:
        // A fatal failure in SetUp keeps the test body from running, so no command is given an
        // invalid directory.
        void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

        // Runs a command on this test's data directory, the option at the end.
        CliRun data(QStringList args) const
        {
            // The list is taken by value, so appending leaves the caller's copy alone. Arguments
            // containing a bare "--" cannot go through here: the option would land behind it and
            // be read as an ordinary argument.
            args << "--data-dir" << m_dir.path();
            return runCliWith(args);
        }

        // Lists the table through the command itself. A nonzero exit code is recorded as a failure
        // with its stderr, but the test goes on with whatever output there was.
        [[nodiscard]] QString listed() const
        {
            const CliRun r = data({ "sizes", "list" });
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            return r.out;
        }

        [[nodiscard]] QString file(const QString& name) const { return m_dir.filePath(name); }

        QTemporaryDir m_dir;
    };

    // Walks one table through its whole life and shows that names need not be unique: 6寸 is added
    // twice and kept as two rows.
    TEST_F(SizesCommand, AddModifyDeleteAndListWorkLikeTheWindow)
    {
        EXPECT_EQ(listed(), HEADER);
        // The third size gives its width as a full-width digit, which must be read as 1 and listed
        // as a plain "1".
        for (const QStringList& size : { QStringList { "6寸", "15.2", "10.2", "1.5" },
                 { "8寸", "20", "25", "12.5" }, { "6寸", "１", "1", "2" } }) {
            const CliRun added = data(QStringList { "sizes", "add" } + size);
            EXPECT_EQ(added.code, 0);
            EXPECT_EQ(added.out, "添加成功！\n");
        }
        const CliRun modified = data({ "sizes", "modify", "8寸", "八寸", "20.3", "25.4", "13" });
        EXPECT_EQ(modified.code, 0);
        EXPECT_EQ(modified.out, "修改成功！\n");
        // The modified row keeps its place between the two others even though its name changed
        // too.
        EXPECT_EQ(listed(), HEADER + "6寸\t15.2\t10.2\t1.5\n八寸\t20.3\t25.4\t13\n6寸\t1\t1\t2\n");

        // Deleting by name removes both rows called 6寸, not just the first.
        const CliRun deleted = data({ "sizes", "delete", "6寸" });
        EXPECT_EQ(deleted.code, 0);
        EXPECT_EQ(deleted.out, "删除成功！\n");
        EXPECT_EQ(listed(), HEADER + "八寸\t20.3\t25.4\t13\n");
    }

    // The tab and the line feed each become one space, so the listed name ends in a space before
    // the tab that closes its cell.
    TEST_F(SizesCommand, ATabOrLineBreakInANameDoesNotSplitTheListedLine)
    {
        ASSERT_EQ(data({ "sizes", "add", "6寸\t光面\n", "15.2", "10.2", "1.5" }).code, 0);
        EXPECT_EQ(listed(), HEADER + "6寸 光面 \t15.2\t10.2\t1.5\n");
    }

    // Names are compared whole: neither a trailing space nor a leading part of the name finds 8寸.
    // The table must be the same afterwards.
    TEST_F(SizesCommand, ANameNotFoundExitsWith1AndSaysSo)
    {
        ASSERT_EQ(data({ "sizes", "add", "8寸", "20", "25", "12.5" }).code, 0);
        const CliRun modified = data({ "sizes", "modify", "8寸 ", "x", "1", "1", "1" });
        EXPECT_EQ(modified.code, 1);
        EXPECT_EQ(modified.out, "");
        EXPECT_EQ(modified.err, "没有找到名称为“8寸 ”的尺寸，未做修改。\n");
        const CliRun deleted = data({ "sizes", "delete", "8" });
        EXPECT_EQ(deleted.code, 1);
        EXPECT_EQ(deleted.err, "没有找到名称为“8”的尺寸，未删除任何记录。\n");
        EXPECT_EQ(listed(), HEADER + "8寸\t20\t25\t12.5\n");
    }

    TEST_F(SizesCommand, ThePriceIsStoredAsTypedAndPrinted)
    {
        // Before any price is saved the command succeeds and prints an empty line.
        const CliRun first = data({ "price" });
        EXPECT_EQ(first.code, 0);
        EXPECT_EQ(first.out, "\n");
        const CliRun saved = data({ "price", "0.5" });
        EXPECT_EQ(saved.code, 0);
        EXPECT_EQ(saved.out, "修改成功！\n");
        EXPECT_EQ(data({ "price" }).out, "0.5\n");
        // A negative number is a value, not an option, and is refused as a price.
        const CliRun negative = data({ "price", "-3" });
        EXPECT_EQ(negative.code, 1);
        EXPECT_EQ(negative.err, "一平米价格“-3”不能小于0。\n");
        // The refused price must not have replaced the saved one.
        EXPECT_EQ(data({ "price" }).out, "0.5\n");
    }

    // What a command needs is checked before anything is written; the exit code and the messages
    // then say whether the change reached the file, and a failure after the commit (reading the
    // other data file) is said on stderr without turning a saved change into a failure.
    struct OutcomeCase {
        // Names the case in the test's name and shows what it is about in the results.
        const char* name;
        const char* damaged; // the data file damaged beforehand, or none
        QStringList args;
        int code;
        const char* out;
        const char* err; // %1: the damaged file
        // Records expected in the size table after the command. With no damaged file, a value
        // above zero also asks the test to store one size beforehand.
        int sizesStored;
    };

    CMCHECK_PRINT_AS_NAME(OutcomeCase)

    class SizesOutcome : public SizesCommand, public testing::WithParamInterface<OutcomeCase> { };

    // Prepares the data files, damages one if the case asks for it, runs the command and compares
    // exit code and both outputs. What was really stored is then read from the table without going
    // through the program.
    TEST_P(SizesOutcome, ExitCodeSaysWhetherTheChangeWasSaved)
    {
        const OutcomeCase& c = GetParam();
        // A case with no damage and no stored sizes starts from an empty directory, so that it can
        // show that a refused command makes no table file.
        const bool prepared = c.damaged != nullptr || c.sizesStored > 0;
        if (prepared) {
            // This add must come before the damage: it needs both files usable, and it puts the
            // one record in place that the expected counts build on.
            ASSERT_EQ(data({ "sizes", "add", "原有", "1", "1", "1" }).code, 0);
        }
        const QString damaged = c.damaged == nullptr ? QString() : file(QString::fromUtf8(c.damaged));
        if (!damaged.isEmpty()) {
            // The block ends the QFile's life, which closes it and puts the bytes on disk before
            // the command opens the same file.
            QFile bytes(damaged);
            ASSERT_TRUE(bytes.open(QIODevice::WriteOnly | QIODevice::Truncate));
            bytes.write("一平米 30 元");
        }

        const CliRun run = data(c.args);

        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.out, QString::fromUtf8(c.out));
        // Only messages containing %1 take the path; the others come back from arg() unchanged.
        EXPECT_EQ(run.err, QString::fromUtf8(c.err).arg(QDir::toNativeSeparators(damaged)));
        if (!prepared) {
            EXPECT_FALSE(QFile::exists(file("tupianchicun.edb"))) << "refused before any file was made";
            return;
        }
        // A damaged size table cannot be opened for counting, so these cases end with the exit
        // code and the messages.
        if (damaged.endsWith("tupianchicun.edb"))
            return;
        // Opened for reading only, with the columns spelled out here, so the count does not rest
        // on what the list command prints.
        TableStore table;
        ASSERT_TRUE(table.open(file("tupianchicun.edb"),
            { { "图片名称", FieldType::Text, 120 }, { "长CM", FieldType::Number, 20 },
                { "宽CM", FieldType::Number, 20 }, { "成本", FieldType::Number, 20 } },
            TableStore::Access::Read));
        EXPECT_EQ(table.recordCount(), c.sizesStored);
        EXPECT_TRUE(table.close());
    }

    // The counts start from the one prepared size: an add makes 2, a delete 0, and a refused
    // modify or a price leaves 1. In the first "no number" case all three numbers are bad, since
    // 1e39 is beyond single precision, but only the first of them, the width, is named.
    INSTANTIATE_TEST_SUITE_P(Cases, SizesOutcome,
        testing::Values(OutcomeCase { "add_beside_a_damaged_settings_file_is_saved", "xzsz.edb",
                            { "sizes", "add", "A4", "21", "29.7", "10" }, 0, "添加成功！\n",
                            "无法读写数据文件：%1（不是数据文件）\n", 2 },
            OutcomeCase { "delete_beside_a_damaged_settings_file_is_saved", "xzsz.edb",
                { "sizes", "delete", "原有" }, 0, "删除成功！\n", "无法读写数据文件：%1（不是数据文件）\n",
                0 },
            OutcomeCase { "price_beside_a_damaged_size_table_is_saved", "tupianchicun.edb", { "price", "30" },
                0, "修改成功！\n", "无法读写数据文件：%1（不是数据文件）\n", 0 },
            OutcomeCase { "price_into_a_damaged_settings_file_fails", "xzsz.edb", { "price", "30" }, 1, "",
                "无法读写数据文件：%1（不是数据文件）\n", 1 },
            OutcomeCase { "numbers_that_are_no_numbers_are_refused_before_any_file_is_made", nullptr,
                { "sizes", "add", "x", "nan", "12,5", "1e39" }, 1, "", "宽度“nan”不是有效的数字。\n", 0 },
            OutcomeCase { "a_bad_number_to_modify_leaves_the_table_as_it_was", nullptr,
                { "sizes", "modify", "原有", "原有", "1", "12,5", "1" }, 1, "",
                "高度“12,5”不是有效的数字。\n", 1 },
            OutcomeCase { "a_price_that_is_no_number_is_refused_before_any_file_is_made", nullptr,
                { "price", "abc" }, 1, "", "一平米价格“abc”不是有效的数字。\n", 0 }),
        caseName<OutcomeCase>);

    // Calls the runner directly, because the place of --data-dir among the arguments is the very
    // thing under test.
    TEST_F(SizesCommand, TheDataDirectoryOptionMayStandAnywhereAfterTheCommand)
    {
        EXPECT_EQ(runCliWith({ "sizes", "--data-dir", m_dir.path(), "add", "a", "1", "2", "3" }).code, 0);
        EXPECT_EQ(runCliWith({ "sizes", "add", "--data-dir=" + m_dir.path(), "b", "1", "2", "3" }).code, 0);
        // After "--" the option and its value are two more plain arguments, too many for an add,
        // which makes it a usage error with exit code 2.
        EXPECT_EQ(
            runCliWith({ "sizes", "add", "--", "--c", "1", "2", "3", "--data-dir", m_dir.path() }).code, 2)
            << "no options after --";
        // With the option ahead of it, "--" lets a size name begin with dashes.
        EXPECT_EQ(
            runCliWith({ "sizes", "add", "--data-dir", m_dir.path(), "--", "--c", "1", "2", "3" }).code, 0);
        // Three rows show that the refused command stored nothing.
        EXPECT_EQ(listed(), HEADER + "a\t1\t2\t3\nb\t1\t2\t3\n--c\t1\t2\t3\n");
        EXPECT_TRUE(QFile::exists(file("tupianchicun.edb")));
        EXPECT_TRUE(QFile::exists(file("xzsz.edb")));
    }

    // The bad file comes first, while no table exists yet, so that an import that writes even one
    // row would be seen by the file it leaves.
    TEST_F(SizesCommand, ImportTakesAllRowsOrNone)
    {
        QFile good(file("good.csv"));
        ASSERT_TRUE(good.open(QIODevice::WriteOnly));
        // This file has a byte order mark, a heading row and CRLF line ends; the bad one has none
        // of them. The heading must not count as a size, so two are imported.
        good.write("\xEF\xBB\xBF名称,宽,高,成本\r\n6寸,15.2,10.2,1.5\r\n8寸,20,25,12.5\r\n");
        // Closing flushes the text to disk; the import would otherwise read an empty or partial
        // file.
        good.close();
        QFile bad(file("bad.csv"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // The first row is valid and the second has "x" for a height. The valid one must be
        // dropped along with it.
        bad.write("10寸,25.4,30.5,20\n12寸,30.5,x,25\n");
        bad.close();

        const CliRun rejected = data({ "sizes", "import", bad.fileName() });
        EXPECT_EQ(rejected.code, 1);
        EXPECT_EQ(rejected.err,
            "无法导入 " + QDir::toNativeSeparators(bad.fileName())
                + "：第2行的“高CM”不是数字：“x”，未导入任何尺寸。\n");
        EXPECT_FALSE(QFile::exists(file("tupianchicun.edb"))) << "nothing is touched for a bad file";

        const CliRun imported = data({ "sizes", "import", good.fileName() });
        EXPECT_EQ(imported.code, 0);
        EXPECT_EQ(imported.out, "导入成功！共导入2个尺寸。\n");
        EXPECT_EQ(listed(), HEADER + "6寸\t15.2\t10.2\t1.5\n8寸\t20\t25\t12.5\n");

        // A file that does not exist gets the same opening words as a bad one. The reason after
        // the colon is left unchecked.
        const CliRun missing = data({ "sizes", "import", file("gone.csv") });
        EXPECT_EQ(missing.code, 1);
        EXPECT_TRUE(missing.err.startsWith("无法导入 " + QDir::toNativeSeparators(file("gone.csv")) + "："));
    }

    // The preset holds eight rows, four sizes in two orientations each. The operator's 2寸 counts
    // as the one skipped, and the other seven are added.
    TEST_F(SizesCommand, APresetAddsBothOrientationsAndKeepsTheOperatorsOwnSizes)
    {
        ASSERT_EQ(data({ "sizes", "add", "2寸", "3.6", "5", "8" }).code, 0);
        const CliRun first = data({ "sizes", "preset", "证件照" });
        EXPECT_EQ(first.code, 0) << first.err.toStdString();
        EXPECT_EQ(first.out, "已导入 7 个尺寸，跳过 1 个已有的尺寸。\n");
        // Existing rows stay in front and new ones follow in preset order. New sizes have price 0,
        // except the turned 2寸, which takes over the operator's price of 8.
        EXPECT_EQ(listed(),
            HEADER
                + "2寸\t3.6\t5\t8\n1寸\t2.5\t3.5\t0\n1寸\t3.5\t2.5\t0\n小2寸\t3.3\t4.8\t0\n"
                  "小2寸\t4.8\t3.3\t0\n2寸\t5\t3.6\t8\n大2寸\t3.5\t5.3\t0\n大2寸\t5.3\t3.5\t0\n")
            << "the operator's own 2寸 keeps its size and price and gains its turned row";

        // Running the preset again adds nothing, because all eight rows are now present.
        const CliRun again = data({ "sizes", "preset", "证件照" });
        EXPECT_EQ(again.code, 0);
        EXPECT_EQ(again.out, "已导入 0 个尺寸，跳过 8 个已有的尺寸。\n");

        ASSERT_EQ(data({ "sizes", "preset", "照片冲印" }).code, 0);
        // 40.64 and 60.96 cm are 16 and 24 inches. Single precision cannot hold such values
        // exactly, so printing them has to round back to the short form.
        EXPECT_TRUE(listed().endsWith("20寸\t50.8\t40.64\t0\n20寸\t40.64\t50.8\t0\n"
                                      "24寸\t60.96\t50.8\t0\n24寸\t50.8\t60.96\t0\n"))
            << "inch sizes keep every digit through the single-precision table";
        EXPECT_TRUE(listed().contains("6寸\t15.24\t10.16\t0\n6寸\t10.16\t15.24\t0\n"));
    }

    // A4 is a paper size but not the name of a preset. The name has to be checked before the data
    // files are opened, since no table may appear.
    TEST_F(SizesCommand, AnUnknownPresetIsAUsageErrorAndTouchesNothing)
    {
        const CliRun run = data({ "sizes", "preset", "A4" });
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains("unknown preset 'A4' (one of: 照片冲印, 证件照, 国际纸张)"))
            << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(file("tupianchicun.edb")));
    }

    // Both a reading and a writing command must refuse the file with the same message, and neither
    // may repair or replace it.
    TEST_F(SizesCommand, AnUnreadableDataFileExitsWith1AndIsLeftAsItWas)
    {
        QFile damaged(file("tupianchicun.edb"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("图片名称,宽,高\n");
        // The text must be on disk before the commands run; the same QFile object is opened again
        // below to read it back.
        damaged.close();
        const QString message
            = "无法读写数据文件：" + QDir::toNativeSeparators(damaged.fileName()) + "（不是数据文件）\n";
        for (const QStringList& args :
            { QStringList { "sizes", "list" }, { "sizes", "add", "a", "1", "2", "3" } }) {
            const CliRun r = data(args);
            EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
            EXPECT_EQ(r.err, message);
        }
        ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
        EXPECT_EQ(damaged.readAll(), QByteArray("图片名称,宽,高\n"));
    }

    // Two programs adding at the same time: every size of both arrives, each program's in its order.
    TEST_F(SizesCommand, TwoProcessesAddingToTheSameFileLoseNothing)
    {
        // The count at the end relies on both writers starting from an empty table.
        ASSERT_EQ(listed(), HEADER);
        constexpr int EACH = 15;
        const QStringList writers { "甲", "乙" };
        // Each writer runs its adds one after another; the two writers run side by side.
        struct Chain {
            // Start of the size names this writer adds; it is also how its rows are told apart
            // later.
            QString who;
            // Number for the next add, and so also how many adds have been started.
            int next = 0;
            // The add now running; null once the writer has finished its last one.
            std::unique_ptr<QProcess> process;
        };
        std::vector<Chain> chains;
        for (const QString& who : writers)
            chains.push_back({ who, 0, nullptr });
        // Starts one add and moves the counter on, so the names run from 0 to 14. Storing the new
        // QProcess destroys the old one, so this may be called only when the previous add has
        // ended.
        const auto startNext = [this](Chain& chain) {
            chain.process = std::make_unique<QProcess>();
            chain.process->start(QString::fromUtf8(CMCHECK_CLI),
                { "sizes", "add", chain.who + QString::number(chain.next++), "1", "2", "3", "--data-dir",
                    m_dir.path() });
        };
        for (Chain& chain : chains)
            startNext(chain);
        // Goes round both writers until neither has a process left. A pass that finds any process
        // sets busy, which asks for another pass.
        for (bool busy = true; busy;) {
            busy = false;
            for (Chain& chain : chains) {
                if (!chain.process)
                    continue;
                busy = true;
                // Waits at most 5 milliseconds, so that a slow add of one writer does not hold up
                // the next start of the other.
                if (!chain.process->waitForFinished(5))
                    continue;
                ASSERT_EQ(chain.process->exitStatus(), QProcess::NormalExit);
                ASSERT_EQ(chain.process->exitCode(), 0)
                    << chain.process->readAllStandardError().toStdString();
                // At 15 started adds the last one has just ended, and dropping the process marks
                // the writer as done.
                if (chain.next < EACH)
                    startNext(chain);
                else
                    chain.process.reset();
            }
        }

        QStringList lines = listed().split('\n', Qt::SkipEmptyParts);
        // Drops the header line, leaving one line per size.
        lines.removeFirst();
        ASSERT_EQ(lines.size(), 2 * EACH);
        // How the two writers' rows interleave is left open. Within one writer the names must come
        // in the order of its adds, with no gap and no repeat.
        for (const QString& who : writers) {
            QStringList own;
            QStringList expected;
            for (const QString& line : lines) {
                if (line.startsWith(who))
                    own << line.section('\t', 0, 0);
            }
            for (int i = 0; i < EACH; ++i)
                expected << who + QString::number(i);
            EXPECT_EQ(own, expected);
        }
    }

    // Sixteen programs each adding fifty sizes to one data folder at once: an add that finds the
    // file in use waits its turn instead of failing, and all 800 sizes arrive, each program's in
    // its order. The file stays on the rollback journal: nothing but the two files is left.
    TEST(SizesConcurrency, SixteenProgramsAddingFiftyEachLoseNothing)
    {
        // In memory where the system has such a folder: the case is about waiting for the lock,
        // not about the disk's speed.
        const QString base = QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        QTemporaryDir dir(base + "/cmcheck-writers-XXXXXX");
        ASSERT_TRUE(dir.isValid());
#ifdef Q_OS_WIN
        // Under Wine sixteen programs waiting on one lock take minutes (every wait goes through
        // its server); eight show the same.
        constexpr int PROGRAMS = 8;
        constexpr int EACH = 25;
#else
        constexpr int PROGRAMS = 16;
        constexpr int EACH = 50;
#endif
        std::vector<std::unique_ptr<QProcess>> writers;
        // Every program is started before the first is waited for, so that they compete for the
        // file. Each gets the folder, a name prefix of its own and the number of sizes to add.
        for (int i = 0; i < PROGRAMS; ++i) {
            auto& writer = writers.emplace_back(std::make_unique<QProcess>());
            writer->start(QString::fromUtf8(CMCHECK_SIZES_WRITER),
                { dir.path(), QStringLiteral("w%1-").arg(i), QString::number(EACH) });
        }
        for (const auto& writer : writers) {
            // No time limit, as a program may have to wait long for its turn. Waiting in starting
            // order is enough, since the others keep running meanwhile.
            ASSERT_TRUE(writer->waitForFinished(-1));
            EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(writer->exitCode(), 0)
                << "adds that failed; " << writer->readAllStandardError().toStdString();
        }

        // Listed after the last writer has ended, so the result is final.
        const CliRun list = runCliWith({ "sizes", "list", "--data-dir", dir.path() });
        ASSERT_EQ(list.code, 0) << list.err.toStdString();
        QStringList names;
        for (const QString& line : list.out.split('\n', Qt::SkipEmptyParts).mid(1))
            names << line.section('\t', 0, 0);
        EXPECT_EQ(names.size(), PROGRAMS * EACH);
        for (int i = 0; i < PROGRAMS; ++i) {
            // The dash ends the number: without it the prefix for program 1 would also match the
            // names of programs 10 to 15.
            const QString who = QStringLiteral("w%1-").arg(i);
            QStringList expected;
            for (int n = 0; n < EACH; ++n)
                expected << who + QString::number(n);
            // filter() keeps the table's order, so this one comparison finds missing, repeated and
            // misplaced names.
            EXPECT_EQ(names.filter(QRegularExpression("^" + who)), expected) << who.toStdString();
        }
        // Hidden files are included so that any helper file left behind would show up here.
        // entryList() sorts by name, which fixes the order of the two.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList({ "tupianchicun.edb", "xzsz.edb" }));
    }

} // namespace
} // namespace cmcheck::test
