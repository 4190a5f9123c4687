/*
 * Checks how the two data files are laid out, created, kept and placed. SizeTableEditor is started
 * on temporary folders that are empty, half filled, damaged or absent; its outcome is compared
 * with the files on disk, read back through a TableStore or as raw bytes. A second group asks
 * chooseDataDirectory where the files belong and covers writable, installed, portable and unusable
 * program folders. That group redirects the per-user location, so its tests stay out of the real
 * user's data.
 */
#include "casename.h"
#include "data/datadirectory.h"
#include "data/datafiles.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "data/tablestore.h"
#include "datatestsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Walks the table with its cursor from the first record until atEnd(), which yields an empty
    // list for a table without records. Open and close are EXPECTs because the function returns a
    // value, so a failure is reported but does not end the calling test.
    QList<QVariantList> recordsOf(const QString& path, const QList<FieldDescriptor>& fields)
    {
        TableStore table;
        EXPECT_TRUE(table.open(path, fields, TableStore::Access::Read)) << path.toStdString();
        QList<QVariantList> all;
        for (table.goToFirst(); !table.atEnd(); table.skip())
            all.append(table.record());
        EXPECT_TRUE(table.close());
        return all;
    }

    // Names, types, widths and order are all compared, since records are passed as plain lists
    // whose values are matched to fields by position.
    TEST(DataFiles, TheTwoTablesHaveTheirFieldsInOrder)
    {
        const QList<FieldDescriptor> size {
            { "图片名称", FieldType::Text, 120 },
            { "长CM", FieldType::Number, 20 },
            { "宽CM", FieldType::Number, 20 },
            { "成本", FieldType::Number, 20 },
        };
        EXPECT_EQ(sizeTableFields(), size);
        // The first field is 120 wide and the ten after it 20. All are text, even those that hold
        // numbers.
        QList<FieldDescriptor> settings { { "图片设置", FieldType::Text, 120 } };
        for (const char* name : { "一平多少元", "图片名称", "像素宽", "像素高", "厘米宽", "厘米高",
                 "像素厘米", "像素英寸", "对应尺寸", "图片成本" })
            settings.append({ QString::fromUtf8(name), FieldType::Text, 20 });
        EXPECT_EQ(settingsTableFields(), settings);
    }

    TEST(DataFiles, AFirstStartCreatesBothFilesAndLoadsNoPrice)
    {
        QTemporaryDir dir;
        SizeListModel sizes;
        SizeTableEditor editor(sizes, dir.path());

        const EditOutcome outcome = editor.start();

        EXPECT_TRUE(outcome.ok);
        EXPECT_TRUE(outcome.messages.isEmpty());
        // No value is different from an empty price: the first start has none, while the second
        // start below finds the file and loads an empty string.
        EXPECT_FALSE(outcome.price) << "the settings are loaded before their file is made";
        EXPECT_EQ(sizes.rowCount(), 0);
        EXPECT_TRUE(recordsOf(dir.filePath("tupianchicun.edb"), sizeTableFields()).isEmpty());
        // The new settings file is not empty: it holds one record, with its first field filled and
        // an empty string for each of the other ten.
        QVariantList defaultRecord { "图片设置" };
        for (int i = 0; i < 10; ++i)
            defaultRecord.append(QString(""));
        EXPECT_EQ(recordsOf(dir.filePath("xzsz.edb"), settingsTableFields()),
            QList<QVariantList> { defaultRecord });

        // A new editor on the same folder stands for the next run of the program.
        SizeTableEditor secondStart(sizes, dir.path());
        EXPECT_EQ(secondStart.start().price, QString(""));
    }

    // A start that finds one file creates only the other and leaves the one it found as it was.
    struct OneFileMissing {
        const char* name;
        const char* existing;
        const char* missing;
    };
    CMCHECK_PRINT_AS_NAME(OneFileMissing)

    class OneFileMissingTest : public ::testing::TestWithParam<OneFileMissing> { };

    // Both files are first given content of their own, a size and a price, so that recreating the
    // existing one with defaults would change its bytes.
    TEST_P(OneFileMissingTest, IsCreatedAlone)
    {
        QTemporaryDir dir;
        SizeListModel sizes;
        SizeTableEditor editor(sizes, dir.path());
        ASSERT_TRUE(editor.start().ok);
        // The values follow the order of the size table: name, length, width, cost.
        ASSERT_TRUE(editor.add({ "8寸", "20", "25", "12.5" }).ok);
        ASSERT_TRUE(editor.savePrice("30").ok);
        const QString existing = dir.filePath(GetParam().existing);
        const QString missing = dir.filePath(GetParam().missing);
        // The snapshot is taken before the other file is removed and is compared after the
        // restart.
        const QByteArray before = fileBytes(existing);
        ASSERT_TRUE(QFile::remove(missing));

        const EditOutcome outcome = SizeTableEditor(sizes, dir.path()).start();

        EXPECT_TRUE(outcome.ok) << outcome.messages.join('\n').toStdString();
        EXPECT_EQ(fileBytes(existing), before);
        EXPECT_TRUE(QFile::exists(missing));
    }

    INSTANTIATE_TEST_SUITE_P(Cases, OneFileMissingTest,
        ::testing::Values(OneFileMissing { "settings_file_missing", "tupianchicun.edb", "xzsz.edb" },
            OneFileMissing { "size_file_missing", "xzsz.edb", "tupianchicun.edb" }),
        caseName<OneFileMissing>);

    // A data file that exists but cannot be read is reported once, and never replaced.
    struct UnreadableAtStart {
        const char* name;
        const char* file;
        QByteArray bytes;
        const char* reason;
    };
    CMCHECK_PRINT_AS_NAME(UnreadableAtStart)

    class UnreadableAtStartTest : public ::testing::TestWithParam<UnreadableAtStart> { };

    TEST_P(UnreadableAtStartTest, IsReportedOnceAndLeftAsItWas)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(GetParam().file);
        writeBytes(path, GetParam().bytes);
        SizeListModel sizes;

        const EditOutcome outcome = SizeTableEditor(sizes, dir.path()).start();

        EXPECT_FALSE(outcome.ok);
        // The whole list is compared, so a second report of the same file would fail, as would a
        // complaint about the other file, which is merely absent.
        EXPECT_EQ(outcome.messages,
            QStringList { "无法读写数据文件：" + QDir::toNativeSeparators(path) + "（"
                + QString::fromUtf8(GetParam().reason) + "）" });
        EXPECT_EQ(fileBytes(path), GetParam().bytes);
        EXPECT_EQ(sizes.rowCount(), 0);
    }

    // Text and empty files get different reasons. An empty file exists, so it must not be taken
    // for a missing one and filled with a new table.
    INSTANTIATE_TEST_SUITE_P(Cases, UnreadableAtStartTest,
        ::testing::Values(
            UnreadableAtStart { "size_file_of_text", "tupianchicun.edb", "8寸,20,25\n", "不是数据文件" },
            UnreadableAtStart { "settings_file_of_text", "xzsz.edb", "一平米 30 元", "不是数据文件" },
            UnreadableAtStart { "empty_size_file", "tupianchicun.edb", "", "不是本程序的数据文件" },
            UnreadableAtStart { "empty_settings_file", "xzsz.edb", "", "不是本程序的数据文件" }),
        caseName<UnreadableAtStart>);

    // Each file gets its own message, the size file first, and the start does not create the
    // missing folder.
    TEST(DataFiles, AFolderThatCannotHoldTheFilesIsReportedAtStart)
    {
        QTemporaryDir dir;
        const QString gone = dir.filePath("gone");
        SizeListModel sizes;
        const EditOutcome outcome = SizeTableEditor(sizes, gone).start();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.messages,
            (QStringList {
                "无法读写数据文件：" + QDir::toNativeSeparators(gone + "/tupianchicun.edb")
                    + "（无法创建文件：文件夹不存在）",
                "无法读写数据文件：" + QDir::toNativeSeparators(gone + "/xzsz.edb")
                    + "（无法创建文件：文件夹不存在）",
            }));
        EXPECT_FALSE(QFile::exists(gone));
    }

    // Where the data files go, given the program's directory.
    class DataDirectory : public ::testing::Test {
    protected:
        // The order matters: the per-user path depends on both test mode and the application name,
        // so it is asked for only after they are set. The folder is then removed in case an
        // interrupted run left one behind.
        void SetUp() override
        {
            QStandardPaths::setTestModeEnabled(true);
            // A folder of each test's own: ctest runs the cases as programs side by side.
            QCoreApplication::setApplicationName(
                QStringLiteral("tst_datafiles-%1")
                    .arg(QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name())));
            m_perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            QDir(m_perUser).removeRecursively();
        }
        // The path was taken in test mode, so what is removed is the redirected folder.
        void TearDown() override
        {
            QDir(m_perUser).removeRecursively();
            QStandardPaths::setTestModeEnabled(false);
        }

        QTemporaryDir m_dir;
        QString m_perUser;
    };

    TEST_F(DataDirectory, AWritableProgramDirectoryHoldsTheFiles)
    {
        EXPECT_EQ(chooseDataDirectory(m_dir.path()), m_dir.path());
        // Hidden entries are listed too, so a probe file with a leading dot would also be seen.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList())
            << "the probe for writing leaves nothing behind";
        EXPECT_FALSE(QFile::exists(m_perUser));
    }

    // An empty path, a missing folder and a plain file all have to lead to the same place. The
    // first round creates the per-user folder; the later ones find it already there.
    TEST_F(DataDirectory, WithoutAProgramDirectoryThePerUserDirectoryIsCreatedAndUsed)
    {
        const QString notADirectory = m_dir.filePath("cmcheck.exe");
        writeBytes(notADirectory, "program");
        for (const QString& programDir : { QString(), m_dir.filePath("missing"), notADirectory }) {
            EXPECT_EQ(chooseDataDirectory(programDir), m_perUser) << programDir.toStdString();
            EXPECT_TRUE(QFileInfo(m_perUser).isDir());
        }
    }

    TEST_F(DataDirectory, AnInstalledProgramKeepsItsDataPerUserEvenWhereItCouldWrite)
    {
        // The installed layout: <prefix>/bin holds the programs, <prefix>/share/cmcheck the pages.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("bin"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("share/cmcheck/pages"));
        // The bin folder was just created and can be written to, so a write probe alone would
        // choose it; the installed layout has to outweigh the probe.
        EXPECT_EQ(chooseDataDirectory(m_dir.filePath("bin")), m_perUser);
    }

    TEST_F(DataDirectory, ACopyThatTheInstallerMarkedKeepsItsDataPerUserAPortableOneBesideItself)
    {
        // The Windows layout: one folder holds the programs and the pages, installed or unzipped.
        const QString installed = m_dir.filePath("installed");
        const QString portable = m_dir.filePath("portable");
        for (const QString& folder : { installed, portable })
            ASSERT_TRUE(QDir(folder).mkpath("pages"));
        // The two folders differ only in this file. It is empty, so its presence alone decides.
        writeBytes(QDir(installed).filePath(INSTALLED_MARK.toString()), "");
        EXPECT_EQ(chooseDataDirectory(installed), m_perUser);
        EXPECT_EQ(chooseDataDirectory(portable), portable);
    }

#ifdef Q_OS_LINUX
    TEST_F(DataDirectory, AReadOnlyProgramDirectoryFallsBackToThePerUserDirectory)
    {
        const QString programDir = m_dir.filePath("program");
        ASSERT_TRUE(QDir().mkdir(programDir));
        const auto readAndEnter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        // A temporary folder is open to its owner only, so others need the right to enter before
        // they can reach programDir. The owner keeps write permission, without which the folder
        // could not be cleaned up.
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), readAndEnter | QFile::WriteOwner));
        ASSERT_TRUE(QFile::setPermissions(programDir, readAndEnter));
        QString chosen;
        {
            // Root is not held back by permission bits, so the choice is made while ordinaryUser
            // is alive, and the result is checked after its scope ends.
            const AsOrdinaryUser ordinaryUser;
            chosen = chooseDataDirectory(programDir);
        }
        EXPECT_EQ(chosen, m_perUser);
    }
#endif

} // namespace
} // namespace cmcheck::test
