/*
 * Runs TableStore against real files in a temporary folder that SetUp gives a freshly created
 * table. Records go in through short-lived stores and come back through another store opened
 * afterwards, so the expectations concern what reached the file and not what one object remembers.
 * The failure tests take the file's bytes first, provoke the failure and compare the bytes at the
 * end. Throughout, a store is opened, used and closed, and the result of close() tells whether the
 * whole sequence held.
 */
#include "casename.h"
#include "data/datamessages.h"
#include "data/tablestore.h"
#include "datatestsupport.h"
#include "measure/numbertext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>

#include <sys/resource.h>
#endif

namespace cmcheck::test {
namespace {

    using Access = TableStore::Access;
    using namespace std::chrono_literals;

    // Field numbers passed to find(), field() and writeField() start at 1, so 1 is the text field
    // declared with length 8. The lists of values start at 0, so the number field is at(1).
    const QList<FieldDescriptor> FIELDS {
        { "名称", FieldType::Text, 8 },
        { "数量", FieldType::Number, 20 },
        { "备注", FieldType::Text, 20 },
    };

    class TableStoreTest : public ::testing::Test {
    protected:
        // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without its
        // table.
        void SetUp() override
        {
            ASSERT_TRUE(m_dir.isValid());
            ASSERT_EQ(TableStore::create(path(), FIELDS), TableStore::Creation::Created);
        }

        [[nodiscard]] QString path() const { return m_dir.filePath("t.edb"); }

        // Every record's fields, read back through a fresh store.
        [[nodiscard]] QList<QVariantList> records() const
        {
            // Callers must have closed their writing store first, since this one sees what was
            // committed to the file.
            TableStore table;
            EXPECT_TRUE(table.open(path(), FIELDS, Access::Read));
            QList<QVariantList> all;
            for (table.goToFirst(); !table.atEnd(); table.skip())
                all.append(table.record());
            EXPECT_TRUE(table.close());
            return all;
        }

        // Commits one record in a transaction of its own. A failing ASSERT leaves this helper but
        // not the calling test, which carries on without the record.
        void add(const QVariantList& values) const
        {
            TableStore table;
            ASSERT_TRUE(table.open(path(), FIELDS));
            ASSERT_TRUE(table.addRecord(values));
            ASSERT_TRUE(table.close());
        }

        QTemporaryDir m_dir;
    };

    // Builds a record as the store returns it, with the amount in single precision. A double such
    // as 15.2 would not equal the 15.2F read back.
    QVariantList rec(const QString& name, float amount, const QString& note = {})
    {
        return { name, QVariant::fromValue(amount), note };
    }

    // With no records, goToFirst() lands at the end at once. A field then reads as an invalid
    // QVariant, and even a search for the empty text finds nothing.
    TEST_F(TableStoreTest, ANewTableIsEmptyAndReadsNothing)
    {
        TableStore table;
        ASSERT_TRUE(table.open(path(), FIELDS, Access::Read));
        table.goToFirst();
        EXPECT_TRUE(table.atEnd());
        EXPECT_EQ(table.recordCount(), 0);
        EXPECT_FALSE(table.field(1).isValid());
        EXPECT_FALSE(table.find(1, ""));
        EXPECT_TRUE(table.close());
    }

    // Starts from b, a, c. Modifying with a single value renames a to a2 and leaves its amount
    // 1.0; b is marked and purged, and d goes to the end, which gives a2, c, d.
    TEST_F(TableStoreTest, RecordsKeepInsertionOrderThroughModifyAndPurge)
    {
        add({ "b", 2.0 });
        add({ "a", 1.0 });
        add({ "c", 3.0 });
        {
            TableStore table;
            ASSERT_TRUE(table.open(path(), FIELDS));
            table.goToFirst();
            // The search runs forward from the current record, hence the goToFirst() before it. It
            // makes "a" the record that modifyRecord() changes.
            ASSERT_TRUE(table.find(1, "a"));
            EXPECT_TRUE(table.modifyRecord({ "a2" }));
            EXPECT_EQ(table.deleteMatching(1, "b"), 1);
            EXPECT_EQ(table.recordCount(), 3); // marked, not yet gone
            EXPECT_EQ(table.purge(), 1);
            EXPECT_TRUE(table.addRecord({ "d", 4.0, "new" }));
            EXPECT_TRUE(table.close());
        }
        EXPECT_EQ(
            records(), (QList<QVariantList> { rec("a2", 1.0F), rec("c", 3.0F), rec("d", 4.0F, "new") }));
    }

    // One value for three fields is accepted: the missing number reads back as 0 and the missing
    // text as empty.
    TEST_F(TableStoreTest, AddFillsTheRemainingFieldsWithEmptyValues)
    {
        add({ "only a name" });
        EXPECT_EQ(records(), (QList<QVariantList> { rec("only a name", 0.0F, "") }));
    }

    // Letter case, a trailing space and a mere prefix each prevent a match, so from the second
    // record on, "A4" is next found in the fifth.
    TEST_F(TableStoreTest, FindStartsAtTheCurrentRecordAndComparesExactly)
    {
        for (const char* name : { "A4", "a4", "A4 ", "", "A4" })
            add({ QString::fromUtf8(name), 0.0 });
        TableStore table;
        ASSERT_TRUE(table.open(path(), FIELDS, Access::Read));
        table.goToFirst();
        ASSERT_TRUE(table.find(1, "A4"));
        // The current record takes part in the search, so without this step the next find() would
        // stop at the same record again.
        table.skip();
        ASSERT_TRUE(table.find(1, "A4"));
        EXPECT_EQ(table.field(1), QVariant("A4"));
        table.skip();
        EXPECT_FALSE(table.find(1, "A4"));
        EXPECT_TRUE(table.atEnd());
        table.goToFirst();
        ASSERT_TRUE(table.find(1, ""));
        table.skip();
        EXPECT_EQ(table.field(1), QVariant("A4"));
        table.goToFirst();
        EXPECT_FALSE(table.find(1, "A")) << "no prefix match";
        EXPECT_TRUE(table.close());
    }

    // The first text has 302 characters in a field declared with 8. Neither the length nor the
    // leading tab and trailing spaces are cut.
    TEST_F(TableStoreTest, TextsAreKeptWholeWhateverTheirDeclaredLength)
    {
        const QString longName = QString(300, QChar(u'长')) + "  ";
        add({ longName, 0.0, "\t前后空格 " });
        EXPECT_EQ(records(), (QList<QVariantList> { rec(longName, 0.0F, "\t前后空格 ") }));
    }

    struct StoredNumber {
        const char* name;
        double written;
        // The float nearest to the double written. 16777217 is 2^24 + 1, which single precision
        // cannot hold, so it comes back as 16777216.
        float readBack;
        const char* text; // as numberToText shows the value read back
    };
    CMCHECK_PRINT_AS_NAME(StoredNumber)

    class NumberFieldTest : public TableStoreTest, public ::testing::WithParamInterface<StoredNumber> { };

    // Follows a double through the file and into its display text, so a loss of precision shows up
    // both as a number and as the text a user would see.
    TEST_P(NumberFieldTest, HoldsTheNearestSinglePrecisionValue)
    {
        const StoredNumber& c = GetParam();
        add({ "x", c.written });
        const QVariant value = records().at(0).at(1);
        // toFloat() would also convert a stored double, so the type has to be checked by itself.
        ASSERT_EQ(value.typeId(), QMetaType::Float);
        EXPECT_EQ(value.toFloat(), c.readBack);
        EXPECT_EQ(numberToText(value.toFloat()), QString::fromUtf8(c.text));
    }

    // 1e300 lies far above the largest float, about 3.4e38, and so becomes infinity, for which
    // numberToText gives an empty text.
    INSTANTIATE_TEST_SUITE_P(Cases, NumberFieldTest,
        ::testing::Values(StoredNumber { "fifteen_point_two_shows_as_typed", 15.2, 15.2F, "15.2" },
            StoredNumber { "whole_number_shows_without_point", 21.0, 21.0F, "21" },
            StoredNumber { "two_decimals", 12.75, 12.75F, "12.75" },
            StoredNumber { "past_single_precision_digits_is_rounded", 16777217.0, 16777216.0F, "16777216" },
            StoredNumber { "negative", -0.5, -0.5F, "-0.5" },
            StoredNumber { "beyond_the_float_range_is_infinite_and_shows_empty", 1e300,
                std::numeric_limits<float>::infinity(), "" }),
        caseName<StoredNumber>);

    // The unsuccessful find() is no error in itself but leaves no current record, so writeField()
    // fails. From then on the store refuses even a valid addRecord(), close() returns false, and
    // "lost" disappears although adding it had succeeded.
    TEST_F(TableStoreTest, AFailedStepRollsBackTheWholeTransaction)
    {
        add({ "kept", 1.0 });
        const QByteArray before = fileBytes(path());
        TableStore table;
        ASSERT_TRUE(table.open(path(), FIELDS));
        EXPECT_TRUE(table.addRecord({ "lost", 2.0 }));
        table.goToFirst();
        EXPECT_FALSE(table.find(1, "nobody"));
        EXPECT_FALSE(table.writeField(1, "no current record"));
        EXPECT_FALSE(table.addRecord({ "after the failure", 3.0 }));
        EXPECT_FALSE(table.close());
        // The error still names the writeField() failure, not the refused call after it.
        EXPECT_EQ(table.error(), (TableError { QDir::toNativeSeparators(path()), "没有当前记录" }));
        EXPECT_EQ(fileBytes(path()), before);
        EXPECT_FALSE(QFile::exists(path() + "-journal"));
    }

    // A successful addRecord() is provisional until close(). Here the store is destroyed at the
    // end of the block, and the record goes with it.
    TEST_F(TableStoreTest, AStoreDroppedWithoutCloseKeepsNothing)
    {
        {
            TableStore table;
            ASSERT_TRUE(table.open(path(), FIELDS));
            EXPECT_TRUE(table.addRecord({ "unfinished", 1.0 }));
        }
        EXPECT_TRUE(records().isEmpty());
    }

    // The fields asked for differ from those in the file, yet the answer is AlreadyThere and not
    // an error: an existing path is left as it is.
    TEST_F(TableStoreTest, CreateLeavesAnExistingFileAlone)
    {
        add({ "kept", 1.0 });
        const QByteArray before = fileBytes(path());
        EXPECT_EQ(TableStore::create(path(), { { "other", FieldType::Text, 20 } }),
            TableStore::Creation::AlreadyThere);
        EXPECT_EQ(fileBytes(path()), before);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { "t.edb" }) << "no temporary left";
    }

    // Initial records may be shorter than the field list, as in addRecord(): "second" gets an
    // empty note.
    TEST_F(TableStoreTest, CreateWritesItsRecordsWithTheTable)
    {
        const QString other = m_dir.filePath("seeded.edb");
        ASSERT_EQ(TableStore::create(other, FIELDS, { { "first" }, { "second", 2.5 } }),
            TableStore::Creation::Created);
        TableStore table;
        ASSERT_TRUE(table.open(other, FIELDS, Access::Read));
        EXPECT_EQ(table.recordCount(), 2);
        table.goToFirst();
        table.skip();
        EXPECT_EQ(table.record(), rec("second", 2.5F, ""));
        EXPECT_TRUE(table.close());
    }

    // create() has no store object to ask for its error, so the reason comes back through the
    // optional last argument.
    TEST_F(TableStoreTest, CreateInAMissingFolderFailsAndSaysWhere)
    {
        const QString inMissing = m_dir.filePath("gone/t.edb");
        std::optional<TableError> error;
        EXPECT_EQ(TableStore::create(inMissing, FIELDS, {}, &error), TableStore::Creation::Failed);
        EXPECT_EQ(error, (TableError { QDir::toNativeSeparators(inMissing), "无法创建文件：文件夹不存在" }));
    }

    // After the failed open, close() returns false as well and the reason stays available.
    TEST_F(TableStoreTest, OpenNeverCreatesAMissingFile)
    {
        const QString missing = m_dir.filePath("missing.edb");
        TableStore table;
        EXPECT_FALSE(table.open(missing, FIELDS));
        EXPECT_FALSE(table.close());
        EXPECT_EQ(table.error(), (TableError { QDir::toNativeSeparators(missing), "文件不存在" }));
        EXPECT_FALSE(QFile::exists(missing));
    }

    // The second writer is refused while the first holds the file. Its failed open does not spoil
    // the object: once the first closes, the same store opens, sees the committed record and
    // closes without error.
    TEST_F(TableStoreTest, AWriterHoldsOffAnotherWriterUntilItCloses)
    {
        TableStore first;
        ASSERT_TRUE(first.open(path(), FIELDS));
        ASSERT_TRUE(first.addRecord({ "first", 1.0 }));

        TableStore second;
        EXPECT_FALSE(second.open(path(), FIELDS, Access::ReadWrite, 50ms));
        EXPECT_EQ(second.error()->reason, "文件正被其他程序使用");

        ASSERT_TRUE(first.close());
        ASSERT_TRUE(second.open(path(), FIELDS, Access::ReadWrite, 50ms));
        EXPECT_EQ(second.recordCount(), 1);
        EXPECT_TRUE(second.close());
    }

    // Damaged and foreign files: every operation fails with a reason, and the file stays as it
    // was, byte for byte.
    struct DamagedFile {
        const char* name;
        // Receives the bytes of an intact table with two records and returns the contents to test.
        // Cases that need no table ignore the argument.
        std::function<QByteArray(const QByteArray& goodTable)> bytes;
        const char* reason;
    };
    CMCHECK_PRINT_AS_NAME(DamagedFile)

    class DamagedFileTest : public TableStoreTest, public ::testing::WithParamInterface<DamagedFile> { };

    // After the failed open, the other calls must be harmless: the count is 0, addRecord() is
    // refused, deleteMatching() removes nothing, and error() still gives the reason for the open.
    // create() must not replace the damaged file either.
    TEST_P(DamagedFileTest, IsReportedAndLeftAsItWas)
    {
        add({ "a", 1.0 });
        add({ "b", 2.0 });
        const QString damaged = m_dir.filePath("damaged.edb");
        writeBytes(damaged, GetParam().bytes(fileBytes(path())));
        const QByteArray before = fileBytes(damaged);

        // Both modes run on the same file, so a change made by the first pass would show in the
        // second or in the final byte comparison.
        for (const Access access : { Access::Read, Access::ReadWrite }) {
            TableStore table;
            EXPECT_FALSE(table.open(damaged, FIELDS, access));
            table.goToFirst();
            EXPECT_EQ(table.recordCount(), 0);
            EXPECT_FALSE(table.addRecord({ "c", 3.0 }));
            EXPECT_EQ(table.deleteMatching(1, "a"), 0);
            EXPECT_FALSE(table.close());
            EXPECT_EQ(table.error(),
                (TableError { QDir::toNativeSeparators(damaged), QString::fromUtf8(GetParam().reason) }));
        }
        EXPECT_EQ(TableStore::create(damaged, FIELDS), TableStore::Creation::AlreadyThere);
        EXPECT_EQ(fileBytes(damaged), before);
        EXPECT_FALSE(QFile::exists(damaged + "-journal"));
    }

    // Returns a table with a single differently named field. ASSERT cannot be used in a function
    // that returns a value, so a failure yields marker bytes, which make the calling case fail.
    QByteArray foreignDatabase(const QString& dir)
    {
        const QString path = dir + "/foreign.edb";
        if (TableStore::create(path, { { "other", FieldType::Text, 20 } }) != TableStore::Creation::Created)
            return QByteArray("<not created>");
        return fileBytes(path);
    }

    // The reasons are told apart: plain text is no data file, an empty file is not this program's,
    // and a cut or overwritten table is damaged.
    INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest,
        ::testing::Values(
            DamagedFile { "text_file",
                [](const QByteArray&) { return QByteArray("图片名称,宽,高\n8寸,20,25\n"); }, "不是数据文件" },
            DamagedFile {
                "empty_file", [](const QByteArray&) { return QByteArray(); }, "不是本程序的数据文件" },
            DamagedFile {
                "header_only", [](const QByteArray& good) { return good.left(100); }, "文件已损坏" },
            DamagedFile { "truncated_to_its_first_page",
                [](const QByteArray& good) { return good.left(4096); }, "文件已损坏" },
            DamagedFile { "record_page_overwritten",
                [](const QByteArray& good) {
                    QByteArray bytes = good;
                    // The first 4096 bytes stay intact, so the damage lies wholly behind them.
                    for (qsizetype i = 4096; i < bytes.size(); ++i)
                        bytes[i] = static_cast<char>(0xA5);
                    return bytes;
                },
                "文件已损坏" },
            DamagedFile { "table_with_other_fields",
                [](const QByteArray&) {
                    // The folder is removed when the lambda returns, after the bytes have been
                    // read into the result.
                    QTemporaryDir scratch;
                    return foreignDatabase(scratch.path());
                },
                "文件中的字段与本程序的不符" }),
        caseName<DamagedFile>);

#ifdef Q_OS_LINUX
    // The folder stays readable and searchable for others and the file readable, so that reading
    // works whichever of these users the process runs as.
    TEST_F(TableStoreTest, AReadOnlyFileIsReadButNotWritten)
    {
        add({ "a", 1.0 });
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadOther));
        const QByteArray before = fileBytes(path());
        // Permission bits do not stop root, so the stores run under this object. It is declared
        // before them and therefore outlives them, and it ends before the fixture removes its
        // folder.
        const AsOrdinaryUser ordinaryUser;

        TableStore reader;
        EXPECT_TRUE(reader.open(path(), FIELDS, Access::Read));
        EXPECT_EQ(reader.recordCount(), 1);
        EXPECT_TRUE(reader.close());

        TableStore writer;
        EXPECT_FALSE(writer.open(path(), FIELDS));
        EXPECT_FALSE(writer.addRecord({ "b", 2.0 }));
        EXPECT_FALSE(writer.close());
        EXPECT_EQ(writer.error()->reason, "文件是只读的");
        EXPECT_EQ(fileBytes(path()), before);
    }
#endif

#ifdef Q_OS_UNIX
    // The file size limit makes every write past it fail as on a full disk.
    class FileSizeLimit {
    public:
        // Lowers the limit for the whole process until the destructor runs, so the object should
        // live no longer than the writes meant to fail.
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &m_previous);
            // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that
            // the store can report.
            m_handler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_previous;
            // Only the soft limit changes, because an unprivileged process could not raise a
            // lowered hard limit again.
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit()
        {
            // The limit goes back before the signal handler, so the default action is not in force
            // while the low limit still applies.
            setrlimit(RLIMIT_FSIZE, &m_previous);
            std::signal(SIGXFSZ, m_handler);
        }
        // A copy would restore the limit and the handler a second time.
        FileSizeLimit(const FileSizeLimit&) = delete;
        FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    private:
        rlimit m_previous {};
        void (*m_handler)(int) = nullptr;
    };

    // Opening and closing both happen under the limit, so the failure surfaces by close() at the
    // latest. The checks after the block run with the limit lifted.
    TEST_F(TableStoreTest, AWriteThatCannotReachTheDiskIsReportedAndChangesNothing)
    {
        add({ "a", 1.0 });
        const QByteArray before = fileBytes(path());
        TableStore table;
        {
            // The limit equals the table's present size, so a write that would make the file
            // longer fails.
            const FileSizeLimit full(static_cast<rlim_t>(before.size()));
            ASSERT_TRUE(table.open(path(), FIELDS));
            // 200 texts of 100 characters outgrow the file. The single results are ignored, since
            // the failing call depends on when the store writes to disk.
            for (int i = 0; i < 200; ++i)
                table.addRecord({ QString(100, QChar(u'x')), i });
            EXPECT_FALSE(table.close());
        }
        ASSERT_TRUE(table.error());
        EXPECT_EQ(table.error()->reason, "读写出错");
        EXPECT_EQ(fileBytes(path()), before);
        EXPECT_EQ(records().size(), 1);
    }
#endif

} // namespace
} // namespace cmcheck::test
