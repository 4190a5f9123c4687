/*
 * Checks copying a list of files into one folder by comparing the report and the folder's listing,
 * hidden files included, with what is expected. The fixture gives each test a fresh temporary
 * folder with src and dst, and its helpers date the files they write to LAST_YEAR, so a lost or
 * changed time shows. Parameterised fixtures derive from it and add tables of cases. Tests of
 * parallel copying steer it through the option callbacks: ready holds rows back in a
 * CompletionOrder or lets a file appear, and progress observes the copy or cancels it.
 */
#include "asordinaryuser.h"
#include "casename.h"
#include "catalogue/collectfiles.h"
#include "qstringprinter.h"
#include "sorting/copytemporary.h"
#include "sorting/copytofolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>

#include <gtest/gtest.h>

namespace cmcheck {

// Stands in cmcheck, outside the namespace test, because GoogleTest looks for PrintTo in the
// namespace of the printed type.
inline void PrintTo(const CopyFailure& failure, std::ostream* os)
{
    *os << "{" << failure.name.toStdString() << ": " << failure.reason.toStdString() << "}";
}

namespace test {
    namespace {

        // An unreadable file gives a text of its own, so that a missing copy cannot pass for an
        // empty file.
        QByteArray bytesOf(const QString& path)
        {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        }

        // Every file and folder below root, hidden ones included, relative and sorted.
        QStringList tree(const QString& root)
        {
            QStringList entries;
            // Hidden entries are asked for because the temporary files of a copy begin with a dot;
            // without the flag one left behind would go unnoticed.
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                QDirIterator::Subdirectories);
            while (it.hasNext())
                entries << QDir(root).relativeFilePath(it.next());
            // The iterator promises no order. Sorting compares character by character, so "a
            // (2).jpg" comes before "a.jpg", and expected lists must be written in that order.
            entries.sort();
            return entries;
        }

        // Taken once at the start of the program, so files and comparisons share one instant. It
        // carries milliseconds, which a copied file's time must keep.
        const QDateTime LAST_YEAR = QDateTime::currentDateTime().addYears(-1).addMSecs(-123);

        class CopyToFolder : public testing::Test {
        protected:
            void SetUp() override
            {
                // After a fatal failure in SetUp GoogleTest does not run the test body, so no test
                // works on a folder that was not made.
                ASSERT_TRUE(m_dir.isValid());
                ASSERT_TRUE(QDir(m_dir.path()).mkpath("src/sub"));
                ASSERT_TRUE(QDir(m_dir.path()).mkpath("dst"));
            }

            // A source file, changed last a year ago; its row names it by its file name.
            SortedRow source(const QString& relative, const QByteArray& bytes)
            {
                // The folder part of relative stays in the path alone: "sub/a.jpg" and "a.jpg"
                // give two files with the same row name, which is how the tests get clashing
                // names.
                const QString path = m_dir.filePath("src/" + relative);
                write(path, bytes);
                return { QFileInfo(path).fileName(), path };
            }

            // Writes a new file dated LAST_YEAR. A failed assertion leaves this function but not
            // the test that called it, which goes on and is marked as failed.
            static void write(const QString& path, const QByteArray& bytes)
            {
                QFile file(path);
                // NewOnly refuses an existing file, so a test cannot overwrite one of its own
                // files by mistake.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) << path.toStdString();
                ASSERT_EQ(file.write(bytes), bytes.size());
                // The bytes must reach the file before its time is set; written later, on closing,
                // they would bring the time back to now.
                ASSERT_TRUE(file.flush());
                ASSERT_TRUE(file.setFileTime(LAST_YEAR, QFileDevice::FileModificationTime));
            }

            // Without a name the path ends in "dst/", so most tests hand over the folder with a
            // separator at its end.
            [[nodiscard]] QString dst(const QString& name = {}) const
            {
                return m_dir.filePath("dst/" + name);
            }
            // Lists temporary files too, so comparing it with the expected names also proves that
            // none was left.
            [[nodiscard]] QStringList copied() const { return tree(dst()); }

            QTemporaryDir m_dir;
        };

        TEST_F(CopyToFolder, CopiesEachFileUnderItsNameAndLeavesTheSourcesAsTheyWere)
        {
            // One plain file, one from a subfolder that must land directly in dst, and one of no
            // bytes at all.
            const std::vector<SortedRow> rows { source("a.jpg", "AAAA"), source("sub/b.png", "BB"),
                source("空.jpg", "") };
            const QStringList sourcesBefore = tree(m_dir.filePath("src"));
            std::vector<qsizetype> done;
            CopyOptions options;
            // Progress may be reported several times within a file, so a value of done is noted
            // only when it differs from the last one. The list then has to read 0, 1, 2, 3: a
            // report before the first file and one step for each row.
            options.progress = [&](const CopyProgress& progress) {
                if (done.empty() || done.back() != progress.done)
                    done.push_back(progress.done);
                EXPECT_EQ(progress.total, 3);
            };

            const CopyReport report = copyToFolder(rows, dst(), options);

            EXPECT_EQ(report.message(), "转存成功！");
            EXPECT_EQ(report.copied, 3);
            EXPECT_EQ(copied(), QStringList({ "a.jpg", "b.png", "空.jpg" }));
            EXPECT_EQ(bytesOf(dst("a.jpg")), "AAAA");
            EXPECT_EQ(bytesOf(dst("b.png")), "BB");
            // The copy takes over the source's time and does not get the time of copying.
            EXPECT_EQ(QFileInfo(dst("b.png")).lastModified(), LAST_YEAR);
            EXPECT_EQ(done, std::vector<qsizetype>({ 0, 1, 2, 3 }));
            EXPECT_EQ(tree(m_dir.filePath("src")), sourcesBefore);
            for (const SortedRow& row : rows)
                EXPECT_EQ(QFileInfo(row.path).lastModified(), LAST_YEAR) << row.path.toStdString();
            EXPECT_EQ(bytesOf(rows[0].path), "AAAA");
        }

        // No row means no failure, so the report is the ordinary message of success.
        TEST_F(CopyToFolder, AnEmptyListCopiesNothingAndSucceeds)
        {
            const CopyReport report = copyToFolder({}, dst());
            EXPECT_EQ(report.message(), "转存成功！");
            EXPECT_EQ(copied(), QStringList());
        }

        TEST_F(CopyToFolder, ADoubledSeparatorAfterTheFolderDoesNotMatter)
        {
            // dst() already ends with a separator, so the path passed here ends with three.
            const CopyReport report = copyToFolder({ source("a.jpg", "A") }, dst() + "//");
            EXPECT_TRUE(report.allCopied()) << report.message().toStdString();
            EXPECT_EQ(copied(), QStringList({ "a.jpg" }));
        }

        // The root path ends with its separator already, whereas another folder gets one added. A
        // second one at the root would put a doubled separator into the destination path.
        TEST(CopyDestination, ARootKeepsItsSingleSeparator)
        {
            const QString root = QDir::toNativeSeparators(QDir::rootPath());
            EXPECT_EQ(folderPathWithSeparator(QDir::rootPath()), root);
            EXPECT_EQ(copyDestination(folderPathWithSeparator(QDir::rootPath()), "a.jpg"), root + "a.jpg");
            EXPECT_EQ(folderPathWithSeparator(QDir::rootPath() + "照片"), root + "照片" + QDir::separator());
        }

        TEST_F(CopyToFolder, TheSamePictureTwiceGivesOneFile)
        {
            const SortedRow row = source("a.jpg", "AAAA");
            // The second row finds the first one's file with the same content. It counts as
            // copied, which gives 2 copied rows but 1 file, and the message mentions it in a line
            // of its own.
            const CopyReport report = copyToFolder({ row, row }, dst());
            EXPECT_EQ(report.message(), "转存成功！\n1 个文件已在目标文件夹中，未重复保存");
            EXPECT_EQ(report.copied, 2);
            EXPECT_EQ(copied(), QStringList({ "a.jpg" }));
        }

        // The row succeeds without a second file: equal content under the wanted name needs
        // neither a new name nor a new copy.
        TEST_F(CopyToFolder, AFileWithTheSameContentAlreadyThereCountsAsCopiedAndIsLeftAlone)
        {
            write(dst("a.jpg"), "AAAA");
            const QDateTime before = QFileInfo(dst("a.jpg")).lastModified();
            const CopyReport report = copyToFolder({ source("a.jpg", "AAAA") }, dst());
            EXPECT_EQ(report.message(), "转存成功！\n1 个文件已在目标文件夹中，未重复保存");
            EXPECT_EQ(copied(), QStringList({ "a.jpg" }));
            EXPECT_EQ(QFileInfo(dst("a.jpg")).lastModified(), before);
        }

        TEST_F(CopyToFolder, OtherContentUnderTheNameGoesToTheFirstFreeNumberedNameAndARepeatAddsNothing)
        {
            write(dst("a.jpg"), "older");
            write(dst("a (2).jpg"), "also older");
            const std::vector<SortedRow> rows { source("a.jpg", "first"), source("sub/a.jpg", "second") };

            const CopyReport report = copyToFolder(rows, dst());
            // Both a.jpg and a (2).jpg are taken by other content, so the first row gets number 3.
            // The second row then meets that file as well, differs from it too and gets number 4.
            EXPECT_EQ(report.message(), "转存成功！其中 2 个文件因目标文件夹已有同名的不同文件而改名保存。");
            EXPECT_EQ(copied(), QStringList({ "a (2).jpg", "a (3).jpg", "a (4).jpg", "a.jpg" }));
            EXPECT_EQ(bytesOf(dst("a.jpg")), "older");
            EXPECT_EQ(bytesOf(dst("a (2).jpg")), "also older");
            EXPECT_EQ(bytesOf(dst("a (3).jpg")), "first");
            EXPECT_EQ(bytesOf(dst("a (4).jpg")), "second");

            // A repeat renames nothing: both are found under their numbered names.
            const CopyReport again = copyToFolder(rows, dst());
            // The second row passes a.jpg, a (2).jpg and a (3).jpg, all different, before it finds
            // its own content in a (4).jpg. Rows found this way still count as copied, but not as
            // renamed.
            EXPECT_EQ(again.copied, 2);
            EXPECT_EQ(again.message(), "转存成功！\n2 个文件已在目标文件夹中，未重复保存");
            EXPECT_EQ(copied(), QStringList({ "a (2).jpg", "a (3).jpg", "a (4).jpg", "a.jpg" }));
        }

        struct NumberedCase {
            const char* name;
            QString fileName;
            QString numbered;
        };

        CMCHECK_PRINT_AS_NAME(NumberedCase)

        class NumberedName : public CopyToFolder, public testing::WithParamInterface<NumberedCase> { };

        TEST_P(NumberedName, PutsTheNumberBeforeTheExtension)
        {
            const NumberedCase& c = GetParam();
            // The name is occupied by other content, so the row has to take the first number, 2.
            write(dst(c.fileName), "taken");
            const CopyReport report = copyToFolder({ source(c.fileName, "new") }, dst());
            EXPECT_EQ(report.renamed, 1);
            EXPECT_EQ(bytesOf(dst(c.numbered)), "new");
        }

        // The number goes before the last dot, so scan.tar.gz keeps just .gz behind it. A dot at
        // the very start begins no extension: .hidden is numbered at its end. The case of an
        // extension stays as it was.
        INSTANTIATE_TEST_SUITE_P(Cases, NumberedName,
            testing::Values(NumberedCase { "an_extension", "IMG_1.jpg", "IMG_1 (2).jpg" },
                NumberedCase { "no_extension", "notes", "notes (2)" },
                NumberedCase { "two_dots", "scan.tar.gz", "scan.tar (2).gz" },
                NumberedCase { "a_name_starting_with_a_dot", ".hidden", ".hidden (2)" },
                NumberedCase { "a_chinese_name", "照片.JPG", "照片 (2).JPG" }),
            caseName<NumberedCase>);

        // A folder can neither be replaced nor hold the same content, so its name is simply taken,
        // like that of a different file.
        TEST_F(CopyToFolder, AFolderHoldingTheNameIsPassedBy)
        {
            ASSERT_TRUE(QDir(dst()).mkdir("a.jpg"));
            const CopyReport report = copyToFolder({ source("a.jpg", "A") }, dst());
            EXPECT_EQ(report.renamed, 1);
            EXPECT_EQ(bytesOf(dst("a (2).jpg")), "A");
        }

        // What is spoiled in the faulty row: its source or path for the first three, its name for
        // the last.
        enum class Fault { MissingSource, EmptyPath, SourceIsAFolder, Name };

        struct FaultCase {
            const char* name;
            Fault fault;
            QString rowName; // for Fault::Name; {DIR} stands for the test's folder
            // The text expected after the row's name in the message, and as the reason in the
            // report's failures.
            const char* reason;
        };

        CMCHECK_PRINT_AS_NAME(FaultCase)

        class FailedRow : public CopyToFolder, public testing::WithParamInterface<FaultCase> { };

        // The faulty row stands between two good ones, which are copied all the same; nothing is
        // written outside the chosen folder.
        TEST_P(FailedRow, IsReportedByNameAndReasonWhileTheOthersAreCopied)
        {
            const FaultCase& c = GetParam();
            const SortedRow first = source("a.jpg", "A");
            const SortedRow last = source("c.jpg", "C");
            // Starts as a good row with a real file, then one thing is spoiled, so the failure can
            // come from nothing else.
            SortedRow faulty = source("b.jpg", "B");
            switch (c.fault) {
            case Fault::MissingSource:
                ASSERT_TRUE(QFile::remove(faulty.path));
                break;
            case Fault::EmptyPath:
                faulty.path.clear();
                break;
            case Fault::SourceIsAFolder:
                // SetUp made this folder, so the path exists but is not a file.
                faulty.path = m_dir.filePath("src/sub");
                break;
            case Fault::Name:
                // The temporary folder is not known when the cases are listed, so its path is put
                // in here.
                faulty.name = QString(c.rowName).replace("{DIR}", m_dir.path());
                break;
            }
            // Taken after the fault is made and before the copy, over the whole temporary folder:
            // a name like "../b.jpg" would put its file beside dst, where copied() does not look.
            QStringList expectedTree = tree(m_dir.path()) + QStringList({ "dst/a.jpg", "dst/c.jpg" });
            expectedTree.sort();

            const CopyReport report = copyToFolder({ first, faulty, last }, dst());

            EXPECT_EQ(report.message(),
                "转存未全部完成：成功 2 个，失败 1 个。\n" + faulty.name + "："
                    + QString::fromUtf8(c.reason));
            // The failure carries the row's name exactly as given, even when it is empty or "..".
            EXPECT_EQ(
                report.failures, std::vector<CopyFailure>({ { faulty.name, QString::fromUtf8(c.reason) } }));
            EXPECT_EQ(copied(), QStringList({ "a.jpg", "c.jpg" }));
            EXPECT_EQ(tree(m_dir.path()), expectedTree);
        }

        // A row without a path is reported like a vanished source, while a folder is there but
        // cannot be read and has a reason of its own. The names "..", "." and the empty one
        // contain no separator, yet they are refused with the same reason as names that do.
        INSTANTIATE_TEST_SUITE_P(Cases, FailedRow,
            testing::Values(
                FaultCase { "a_source_that_no_longer_exists", Fault::MissingSource, {}, "源文件不存在" },
                FaultCase { "a_row_without_a_path", Fault::EmptyPath, {}, "源文件不存在" },
                FaultCase { "a_source_that_is_a_folder", Fault::SourceIsAFolder, {}, "无法读取源文件" },
                FaultCase { "a_name_leading_to_the_parent_folder", Fault::Name, "../b.jpg",
                    "文件名无效（不能含有文件夹）" },
                FaultCase {
                    "a_name_into_a_subfolder", Fault::Name, "sub/b.jpg", "文件名无效（不能含有文件夹）" },
                FaultCase { "an_absolute_path_as_name", Fault::Name, "{DIR}/outside.jpg",
                    "文件名无效（不能含有文件夹）" },
                FaultCase { "the_parent_folder_as_name", Fault::Name, "..", "文件名无效（不能含有文件夹）" },
                FaultCase { "the_folder_itself_as_name", Fault::Name, ".", "文件名无效（不能含有文件夹）" },
                FaultCase { "an_empty_name", Fault::Name, "", "文件名无效（不能含有文件夹）" }),
            caseName<FaultCase>);

        // The copy does not create the destination folder. The failure is repeated for each row,
        // so the report accounts for both files.
        TEST_F(CopyToFolder, AMissingDestinationFolderIsReportedForEveryFile)
        {
            const CopyReport report
                = copyToFolder({ source("a.jpg", "A"), source("b.jpg", "B") }, dst("gone"));
            EXPECT_EQ(report.message(),
                "转存未全部完成：成功 0 个，失败 2 个。\na.jpg：目标文件夹不存在\nb.jpg：目标文件夹不存在");
            EXPECT_FALSE(QFileInfo::exists(dst("gone")));
        }

        TEST_F(CopyToFolder, AReadOnlyDestinationIsReportedAndLeftEmpty)
        {
            const std::vector<SortedRow> rows { source("a.jpg", "A"), source("b.jpg", "B") };
            // QTemporaryDir opens its folder to its owner alone. With reading and passing through
            // granted to everybody, another user can reach the sources and dst; the right to write
            // is the owner's only, and it is taken from dst below.
            const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
            ASSERT_TRUE(QFile::setPermissions(m_dir.path(), open));
            ASSERT_TRUE(QFile::setPermissions(m_dir.filePath("src"), open));
            ASSERT_TRUE(QFile::setPermissions(dst(), open & ~QFile::WriteOwner));

            // Declared outside the block, because the report is examined after the guard has
            // ended.
            CopyReport report;
            {
                const AsOrdinaryUser ordinary;
                // Trying to write settles the matter where permission bits do not: a superuser,
                // for one, may write in spite of them. If the attempt succeeds the test cannot
                // show anything and is skipped.
                if (QFile probe(dst("probe")); probe.open(QIODevice::WriteOnly)) {
                    probe.remove();
                    GTEST_SKIP() << "this user may write into a read-only folder";
                }
                report = copyToFolder(rows, dst());
            }
            ASSERT_TRUE(QFile::setPermissions(dst(), open));

            EXPECT_EQ(report.message(),
                "转存未全部完成：成功 0 个，失败 2 "
                "个。\na.jpg：目标文件夹不能写入\nb.jpg：目标文件夹不能写入");
            EXPECT_EQ(copied(), QStringList());
        }

        TEST_F(CopyToFolder, CancellingWithinAFileLeavesNeitherItNorATemporaryFile)
        {
            // The middle file has 3 MiB, meant to be large enough for progress to be reported
            // while it is still being written.
            const std::vector<SortedRow> rows { source("a.jpg", "A"),
                source("big.tif", QByteArray(3 << 20, 'x')), source("c.jpg", "C") };
            std::stop_source stop;
            CopyOptions options;
            options.stop = stop.get_token();
            options.progress = [&](const CopyProgress& progress) {
                // With done at 1 the first file is finished, and bytes written above 0 mean that
                // the second has begun, so the stop falls inside big.tif.
                if (progress.done == 1 && progress.fileBytesWritten > 0)
                    stop.request_stop();
            };

            const CopyReport report = copyToFolder(rows, dst(), options);

            EXPECT_TRUE(report.cancelled);
            // Both the interrupted file and the one never begun count as not copied; a cancelled
            // file is not a failure.
            EXPECT_EQ(report.message(), "转存已取消：成功 1 个，失败 0 个，未转存 2 个。");
            EXPECT_EQ(copied(), QStringList({ "a.jpg" }));
        }

        // A temporary file in the destination before a copy: one that a stopped copy left there
        // goes; one that a running copy may still be writing stays, as does anything else.
        struct LeftoverCase {
            const char* name;
            const char* fileName;
            bool old; // last changed an hour ago, else just now
            bool held; // open and held, as a running copy holds its temporary file
            bool removed;
        };

        CMCHECK_PRINT_AS_NAME(LeftoverCase)

        class LeftoverTemporary : public CopyToFolder, public testing::WithParamInterface<LeftoverCase> { };

        // Puts one file into dst, gives it an age and perhaps a holder, and runs an ordinary copy,
        // which removes the file or leaves it.
        TEST_P(LeftoverTemporary, IsRemovedOnlyWhenAStoppedCopyLeftIt)
        {
            const LeftoverCase& c = GetParam();
            const QString leftover = dst(QString::fromUtf8(c.fileName));
            write(leftover, QByteArray(4096, 'x'));
            {
                // write() dated the file a year back, so the age the case asks for is set
                // afterwards. The block closes this handle, leaving the holder below as the only
                // one open.
                QFile touch(leftover);
                ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
                ASSERT_TRUE(touch.setFileTime(QDateTime::currentDateTime().addSecs(c.old ? -3600 : 0),
                    QFileDevice::FileModificationTime));
            }
            // Declared outside the condition so that it stays open, and the file held, until after
            // the copy.
            QFile holder(leftover);
            if (c.held) {
                ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
                ASSERT_TRUE(holdTemporaryCopy(holder));
            }

            const CopyReport report = copyToFolder({ source("a.jpg", "A") }, dst());

            // Clearing away a leftover is not mentioned: the message is the same whether one was
            // removed or not.
            EXPECT_EQ(report.message(), "转存成功！");
            QStringList expected { "a.jpg" };
            if (!c.removed)
                expected << QString::fromUtf8(c.fileName);
            expected.sort();
            EXPECT_EQ(copied(), expected);
        }

        // The first three share one name and differ in age and holder: just the old one that
        // nobody holds goes. The last three are old and not held either, so their names alone keep
        // them; six characters must follow the prefix, and the leading dot belongs to it.
        INSTANTIATE_TEST_SUITE_P(Cases, LeftoverTemporary,
            testing::Values(LeftoverCase { "one_a_killed_copy_left_an_hour_ago_goes", ".cmcheck-copy-Ab12Cd",
                                true, false, true },
                LeftoverCase { "one_written_just_now_stays", ".cmcheck-copy-Ab12Cd", false, false, false },
                LeftoverCase {
                    "an_old_one_that_a_running_copy_holds_stays", ".cmcheck-copy-Ab12Cd", true, true, false },
                LeftoverCase { "a_longer_name_stays", ".cmcheck-copy-Ab12Cd.jpg", true, false, false },
                LeftoverCase { "a_shorter_name_stays", ".cmcheck-copy-Ab1", true, false, false },
                LeftoverCase { "a_name_without_the_dot_stays", "cmcheck-copy-Ab12Cd", true, false, false }),
            caseName<LeftoverCase>);

        // Holds each row's file back, once it is ready for its turn, until the rows before it in
        // a chosen order are ready: the copy's threads then finish their files in that order.
        class CompletionOrder {
        public:
            explicit CompletionOrder(std::vector<qsizetype> order)
                : m_order(std::move(order))
            {
            }

            // Called from the copy's threads, once for each row. A row waits until as many rows
            // have arrived as stand before it: with the order { 1, 0 } row 0 has place 1 and waits
            // for row 1. The rows standing earlier need threads of their own to arrive, or the
            // wait never ends.
            void arrive(qsizetype row)
            {
                std::unique_lock lock(m_mutex);
                const auto place = std::find(m_order.cbegin(), m_order.cend(), row) - m_order.cbegin();
                // The condition is tested under the lock before and after each wait, so neither an
                // early arrival nor a spurious wake-up upsets the order.
                m_changed.wait(lock, [&] { return m_arrived == place; });
                ++m_arrived;
                // Each waiting thread needs a different count, so all are woken; waking one could
                // pick a thread whose turn has not come.
                m_changed.notify_all();
            }

        private:
            std::vector<qsizetype> m_order;
            std::mutex m_mutex;
            std::condition_variable m_changed;
            // How many rows have passed, which is also the place of the next one allowed through.
            // Guarded by m_mutex.
            std::ptrdiff_t m_arrived = 0;
        };

        struct CompletionCase {
            const char* name;
            std::vector<qsizetype> order; // the order in which the rows' files become ready
        };

        CMCHECK_PRINT_AS_NAME(CompletionCase)

        class ReorderedCompletions : public CopyToFolder,
                                     public testing::WithParamInterface<CompletionCase> { };

        // Rows sharing names with each other and with files already there: whatever order their
        // files are ready in, each gets the name the one-by-one copy gives it, and the report
        // keeps the rows' order.
        TEST_P(ReorderedCompletions, GiveTheNamesAndTheReportOfTheOneByOneCopy)
        {
            write(dst("a.jpg"), "older a");
            write(dst("b.jpg"), "B");
            // Traced one by one: row 0 meets "older a" and becomes a (2).jpg, row 1 passes both
            // and becomes a (3).jpg, and row 2 finds its content in b.jpg. Row 3 wants a (2).jpg,
            // now row 0's, and becomes a (2) (2).jpg. Row 4 is free to take c.jpg, and row 5, with
            // row 1's source, finds a (3).jpg.
            const std::vector<SortedRow> rows { source("a.jpg", "first a"), source("sub/a.jpg", "second a"),
                source("b.jpg", "B"), source("a (2).jpg", "named a (2)"), source("c.jpg", "C"),
                { "a.jpg", m_dir.filePath("src/sub/a.jpg") } };
            CompletionOrder completions(GetParam().order);
            // Counts the progress calls running at this moment. It is atomic so that overlapping
            // calls would be noticed reliably; lastDone is a plain number and relies on there
            // being no overlap.
            std::atomic<int> reporting { 0 };
            qsizetype lastDone = 0;
            CopyOptions options;
            // A row held back in arrive() blocks its thread. With the last row first, rows 0 to 4
            // wait for row 5, which therefore needs a sixth thread.
            options.threads = static_cast<int>(rows.size());
            options.ready = [&](qsizetype row) { completions.arrive(row); };
            options.progress = [&](const CopyProgress& progress) {
                EXPECT_EQ(++reporting, 1) << "one report at a time";
                EXPECT_GE(progress.done, lastDone);
                EXPECT_LE(progress.fileBytesWritten, progress.fileBytes);
                // Files being worked on are not yet in done, so the two together never exceed the
                // number of rows.
                EXPECT_LE(progress.done + progress.inFlight, progress.total);
                lastDone = progress.done;
                --reporting;
            };

            const CopyReport report = copyToFolder(rows, dst(), options);

            EXPECT_EQ(report.files,
                std::vector<CopiedFile>({ { CopyStatus::Renamed, "a (2).jpg", {} },
                    { CopyStatus::Renamed, "a (3).jpg", {} }, { CopyStatus::AlreadyThere, "b.jpg", {} },
                    { CopyStatus::Renamed, "a (2) (2).jpg", {} }, { CopyStatus::Copied, "c.jpg", {} },
                    { CopyStatus::AlreadyThere, "a (3).jpg", {} } }));
            // Rows whose content was already there count as done too, so the last report reaches
            // all six.
            EXPECT_EQ(lastDone, 6);
            EXPECT_EQ(copied(),
                QStringList({ "a (2) (2).jpg", "a (2).jpg", "a (3).jpg", "a.jpg", "b.jpg", "c.jpg" }));
            EXPECT_EQ(bytesOf(dst("a.jpg")), "older a");
            EXPECT_EQ(bytesOf(dst("a (2).jpg")), "first a");
            EXPECT_EQ(bytesOf(dst("a (3).jpg")), "second a");
            EXPECT_EQ(bytesOf(dst("a (2) (2).jpg")), "named a (2)");
        }

        // In the third case rows 1 and 5 are ready before row 0. If names were given out by
        // readiness, "second a" would take a (2).jpg, which belongs to "first a".
        INSTANTIATE_TEST_SUITE_P(Cases, ReorderedCompletions,
            testing::Values(CompletionCase { "in_row_order", { 0, 1, 2, 3, 4, 5 } },
                CompletionCase { "last_row_first", { 5, 4, 3, 2, 1, 0 } },
                CompletionCase { "a_later_same_name_before_an_earlier", { 1, 5, 3, 0, 4, 2 } }),
            caseName<CompletionCase>);

        // A row whose source an earlier row of the same copy writes: ready before that row, it
        // finds no source, and in its turn it is copied as one by one.
        TEST_F(CopyToFolder, ARowReadingWhatAnEarlierRowWritesIsCopiedInItsTurn)
        {
            // The second row's source is the first row's destination, so it does not exist until
            // b.jpg is in place.
            const std::vector<SortedRow> rows { { "b.jpg", source("a.jpg", "A").path },
                { "c.jpg", dst("b.jpg") } };
            // Row 1 is let through first, while row 0 is held back, so both rows have to be in
            // work at the same time.
            CompletionOrder completions({ 1, 0 });
            CopyOptions options;
            options.ready = [&](qsizetype row) { completions.arrive(row); };

            const CopyReport report = copyToFolder(rows, dst(), options);

            // The source missing on the early look must not be reported as a failure, since it is
            // there once the row's turn comes.
            EXPECT_EQ(report.message(), "转存成功！");
            EXPECT_EQ(copied(), QStringList({ "b.jpg", "c.jpg" }));
            EXPECT_EQ(bytesOf(dst("c.jpg")), "A");
        }

        // A file that takes a row's name after the row's file was written, before its turn: the
        // row looks at it again, as the one-by-one copy would.
        struct AppearingCase {
            const char* name;
            const char* appearing; // the content of the file that appears as a.jpg
            CopyStatus status;
            // The name under which the row's content is found in dst afterwards.
            const char* nameThere;
            bool move = false; // the row's file is the caller's own, moved into place
        };

        CMCHECK_PRINT_AS_NAME(AppearingCase)

        class FileAppearingMeanwhile : public CopyToFolder,
                                       public testing::WithParamInterface<AppearingCase> { };

        TEST_P(FileAppearingMeanwhile, IsNeverReplaced)
        {
            const AppearingCase& c = GetParam();
            const std::vector<FileToCopy> rows { { "a.jpg", source("a.jpg", "ours").path, c.move },
                { "b.jpg", source("b.jpg", "B").path, c.move } };
            CopyOptions options;
            // The file appears at the moment row 0 reports ready, between the writing of its own
            // file and its being put in place. A check of the name made earlier would have found
            // it free.
            options.ready = [&](qsizetype row) {
                if (row == 0)
                    write(dst("a.jpg"), c.appearing);
            };

            const CopyReport report = copyFilesToFolder(rows, dst(), options);

            ASSERT_EQ(report.files.size(), 2U);
            EXPECT_EQ(report.files[0], (CopiedFile { c.status, c.nameThere, {} }));
            EXPECT_EQ(bytesOf(dst("a.jpg")), c.appearing);
            // Holds for either outcome: under the new name it is the row's own file, and with
            // equal content it is the file that appeared.
            EXPECT_EQ(bytesOf(dst(c.nameThere)), "ours");
            EXPECT_EQ(copied().filter(".cmcheck-copy-"), QStringList());
            // A copied source stays. A moved one is gone once it has been put in place, and would
            // stay only if the same content was already there; the third case moves and renames,
            // so its source must be gone.
            EXPECT_EQ(QFileInfo::exists(rows[0].path), !c.move || c.status == CopyStatus::AlreadyThere);
        }

        INSTANTIATE_TEST_SUITE_P(Cases, FileAppearingMeanwhile,
            testing::Values(
                AppearingCase { "with_other_content", "theirs", CopyStatus::Renamed, "a (2).jpg" },
                AppearingCase { "with_the_same_content", "ours", CopyStatus::AlreadyThere, "a.jpg" },
                AppearingCase {
                    "before_a_file_is_moved_there", "theirs", CopyStatus::Renamed, "a (2).jpg", true }),
            caseName<AppearingCase>);

        // A cancel while later files are written and wait for their turn, and others are still
        // being written: the rows before it keep their files, no other file or temporary stays.
        TEST_F(CopyToFolder, CancellingWithSeveralFilesInFlightLeavesOnlyTheRowsBeforeIt)
        {
            // Six files of 3 MiB, each filled with a letter of its own, from 'a' for 0.tif to 'f'
            // for 5.tif.
            std::vector<SortedRow> rows;
            for (int i = 0; i < 6; ++i)
                rows.push_back(
                    source(QStringLiteral("%1.tif").arg(i), QByteArray(3 << 20, static_cast<char>('a' + i))));
            std::stop_source stop;
            // Rows 3, 4 and 5 become ready before row 1, so their files are written but must wait
            // for their turn. Row 1 then brings done to 2, which sets off the stop while row 2 is
            // still unfinished.
            CompletionOrder completions({ 0, 3, 4, 5, 1, 2 });
            CopyOptions options;
            options.stop = stop.get_token();
            options.ready = [&](qsizetype row) { completions.arrive(row); };
            options.progress = [&](const CopyProgress& progress) {
                if (progress.done == 2)
                    stop.request_stop();
            };

            const CopyReport report = copyToFolder(rows, dst(), options);

            EXPECT_TRUE(report.cancelled);
            EXPECT_EQ(report.message(), "转存已取消：成功 2 个，失败 0 个，未转存 4 个。");
            // Rows that never had their turn get no entry, so the list ends at row 1 although
            // later files had been written.
            EXPECT_EQ(report.files.size(), 2U);
            EXPECT_EQ(copied(), QStringList({ "0.tif", "1.tif" }));
        }

        // Files of the caller's own, moved into place: same names and rules, and a file found there
        // with the same content leaves the caller's file where it was.
        TEST_F(CopyToFolder, MovesTheCallersFilesUnderTheSameRules)
        {
            write(dst("a.jpg"), "older a");
            write(dst("b.jpg"), "B");
            // The last value of each entry says whether the file is moved or copied. The three
            // rows meet different content, equal content and a free name, in this order.
            const std::vector<FileToCopy> files { { "a.jpg", source("a.jpg", "new a").path, true },
                { "b.jpg", source("b.jpg", "B").path, true }, { "c.jpg", source("c.jpg", "C").path, false } };

            const CopyReport report = copyFilesToFolder(files, dst());

            EXPECT_EQ(report.files,
                std::vector<CopiedFile>({ { CopyStatus::Renamed, "a (2).jpg", {} },
                    { CopyStatus::AlreadyThere, "b.jpg", {} }, { CopyStatus::Copied, "c.jpg", {} } }));
            EXPECT_EQ(bytesOf(dst("a (2).jpg")), "new a");
            // Moving keeps the file's time, as copying does.
            EXPECT_EQ(QFileInfo(dst("a (2).jpg")).lastModified(), LAST_YEAR);
            EXPECT_FALSE(QFileInfo::exists(files[0].path)) << "moved";
            EXPECT_TRUE(QFileInfo::exists(files[1].path)) << "left where it was";
            EXPECT_TRUE(QFileInfo::exists(files[2].path)) << "copied";
        }

        TEST(TemporaryCopyState, AFileIsHeldWhileItsHolderKeepsItOpen)
        {
            QTemporaryDir dir;
            const QString path = dir.filePath(".cmcheck-copy-Ab12Cd");
            // The file does not exist yet; opening it for reading and writing creates it.
            QFile holder(path);
            ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
            ASSERT_TRUE(holdTemporaryCopy(holder));
            EXPECT_EQ(temporaryCopyState(path), TemporaryCopyState::Held);
            // Closing the file ends the hold without a separate release, so a copy that was killed
            // holds nothing, since the system closes its files.
            holder.close();
            EXPECT_EQ(temporaryCopyState(path), TemporaryCopyState::NotHeld);
            // Nobody holds this folder, yet it is reported as held, the answer that keeps a file
            // from being cleared away.
            EXPECT_EQ(temporaryCopyState(dir.path()), TemporaryCopyState::Held)
                << "a folder is never removed";
        }

    } // namespace
} // namespace test
} // namespace cmcheck
