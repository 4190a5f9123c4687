/*
 * Checks what may be read, written or saved without loss: regular files up to a cap, prices that a
 * 32-bit float keeps to the fen, and settings files in more than one encoding. The file cases
 * share one scheme, in which a function pointer puts something named "f" into a fresh temporary
 * folder and the code under test is then asked about that path. The settings cases go through
 * reading first and writing second, comparing the bytes on disk after each.
 */
#include "casename.h"
#include "data/boundedfile.h"
#include "data/numberbox.h"
#include "data/settingsfile.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace cmcheck {
namespace {

    // Small enough that files of exactly the cap and of one byte more cost nothing to make.
    constexpr qint64 CAP = 64;

    // What a case puts under the name "f" in the folder. Windows has neither FIFOs in a folder
    // nor links to devices: those cases skip there.
#ifdef Q_OS_UNIX
    void makeFifo(const QDir& dir)
    {
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("f"))).constData(), 0600), 0);
    }
    void linkToDevZero(const QDir& dir)
    {
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("f"))));
    }
    void linkToDevNull(const QDir& dir)
    {
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dir.filePath(QStringLiteral("f"))));
    }
#else
    // GTEST_SKIP returns from this helper only, so a test that calls it must look at IsSkipped()
    // itself before going on.
    void makeFifo(const QDir&) { GTEST_SKIP() << "no FIFOs in a Windows folder"; }
    void linkToDevZero(const QDir&) { GTEST_SKIP() << "no links to devices on Windows"; }
    void linkToDevNull(const QDir&) { GTEST_SKIP() << "no links to devices on Windows"; }
#endif
    void makeFolder(const QDir& dir) { ASSERT_TRUE(dir.mkdir(QStringLiteral("f"))); }
    // The file is closed, and its bytes flushed, when the local QFile goes out of scope, so
    // callers can read it back at once.
    void writeBytes(const QDir& dir, qint64 size)
    {
        QFile file(dir.filePath(QStringLiteral("f")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(static_cast<qsizetype>(size), 'x'));
    }
    // The cap is inclusive: 64 bytes are accepted and 65 are refused.
    void makeSmallFile(const QDir& dir) { writeBytes(dir, CAP); }
    void makeOversizedFile(const QDir& dir) { writeBytes(dir, CAP + 1); }
    void makeNothing(const QDir&) { }

    // For a refusal the expected count is 0: no partial content may come back, not even the first
    // 64 bytes of an oversized file.
    struct ReadCase {
        const char* name;
        void (*make)(const QDir&);
        BoundedRead::Status status;
        qsizetype bytes;
    };
    CMCHECK_PRINT_AS_NAME(ReadCase)

    class BoundedFileRead : public testing::TestWithParam<ReadCase> { };

    // Each case ends at once: a FIFO without a writer would hang a blocking open, /dev/zero an
    // unbounded read.
    TEST_P(BoundedFileRead, ReadsOnlyARegularFileUpToItsCap)
    {
        QTemporaryDir dir;
        GetParam().make(QDir(dir.path()));
        if (IsSkipped())
            return;
        const BoundedRead read = readBoundedFile(dir.filePath(QStringLiteral("f")), CAP);
        EXPECT_EQ(read.status, GetParam().status);
        EXPECT_EQ(read.bytes.size(), GetParam().bytes);
        // A reason is present exactly when the status is not Read, so a caller can show it for
        // whichever refusal it gets.
        EXPECT_EQ(read.reason.isEmpty(), GetParam().status == BoundedRead::Status::Read)
            << read.reason.toStdString();
    }

    INSTANTIATE_TEST_SUITE_P(Data, BoundedFileRead,
        testing::Values(
            ReadCase { "a_file_at_the_cap_is_read_whole", makeSmallFile, BoundedRead::Status::Read, CAP },
            ReadCase {
                "a_file_over_the_cap_is_refused", makeOversizedFile, BoundedRead::Status::TooLarge, 0 },
            ReadCase { "a_fifo_is_refused_without_waiting", makeFifo, BoundedRead::Status::NotRegular, 0 },
            ReadCase { "a_link_to_dev_zero_is_refused", linkToDevZero, BoundedRead::Status::NotRegular, 0 },
            ReadCase { "a_folder_is_refused", makeFolder, BoundedRead::Status::NotRegular, 0 },
            ReadCase { "a_missing_file_says_so", makeNothing, BoundedRead::Status::Missing, 0 }),
        caseName<ReadCase>);

    // The make functions are shared with the read cases; here only the yes or no of the refusal
    // differs.
    struct WriteCase {
        const char* name;
        void (*make)(const QDir&);
        bool refused;
    };
    CMCHECK_PRINT_AS_NAME(WriteCase)

    class WriteTarget : public testing::TestWithParam<WriteCase> { };

    TEST_P(WriteTarget, OnlyANewNameOrARegularFileIsWritten)
    {
        QTemporaryDir dir;
        GetParam().make(QDir(dir.path()));
        if (IsSkipped())
            return;
        // An empty refusal means the target may be written. The question is put before any
        // writing, and the test itself writes nothing to the target. QString treats null and empty
        // as equal, so either form passes.
        const QString refusal = writeTargetRefusal(dir.filePath(QStringLiteral("f")));
        EXPECT_EQ(
            refusal, GetParam().refused ? QStringLiteral("不是普通文件（是文件夹、设备或管道）") : QString());
    }

    INSTANTIATE_TEST_SUITE_P(Data, WriteTarget,
        testing::Values(WriteCase { "a_new_name_is_written", makeNothing, false },
            WriteCase { "an_existing_file_is_replaced", makeSmallFile, false },
            WriteCase { "a_device_is_refused", linkToDevNull, true },
            WriteCase { "a_fifo_is_refused", makeFifo, true },
            WriteCase { "a_folder_is_refused", makeFolder, true }),
        caseName<WriteCase>);

    // The price is kept as typed text, because the refusal has to quote it unchanged.
    struct PriceCase {
        const char* name;
        const char* price;
        bool kept;
    };
    CMCHECK_PRINT_AS_NAME(PriceCase)

    class PriceField : public testing::TestWithParam<PriceCase> { };

    // The field is a 32-bit float: 131072.01 would come back as 131072.02, 999999.99 as 1000000.
    TEST_P(PriceField, APriceIsSavedOnlyWhenTheFieldKeepsItToTheFen)
    {
        const QString text = QString::fromUtf8(GetParam().price);
        const BoxNumber read = readNumberBox(QStringLiteral("成本"), text, NumberRange::ZeroOrMore);
        if (GetParam().kept) {
            EXPECT_TRUE(read.value) << read.refusal.toStdString();
        } else {
            EXPECT_FALSE(read.value);
            EXPECT_EQ(read.refusal,
                QStringLiteral("成本“") + text
                    + QStringLiteral("”无法按分精确保存（最大可保存 131071.99），未保存。"));
        }
    }

    // A float has 24 significant bits. Just below 131072 (2^17) neighbouring values lie 0.0078
    // apart, finer than a fen; from there on they lie 0.0156 apart, so some fen amounts are lost.
    // Near 100 billion the gap is 8192. The limit is not a plain maximum, though: 200000 is a
    // whole number below 2^24 and is held exactly, so it is accepted.
    INSTANTIATE_TEST_SUITE_P(Data, PriceField,
        testing::Values(PriceCase { "the_largest_price_kept_to_the_fen", "131071.99", true },
            PriceCase { "a_fen_more_than_the_float_holds", "131072.01", false },
            PriceCase { "a_price_just_under_a_million", "999999.99", false },
            PriceCase { "a_price_of_a_hundred_billion", "99999999999.99", false },
            PriceCase { "a_round_price_the_float_holds_exactly", "200000", true },
            PriceCase { "a_price_near_the_float_maximum", "300000000000000000000000000000000000000", false }),
        caseName<PriceCase>);

    // A file that cannot be opened gives the same empty result as an empty file; comparing with
    // non-empty bytes still exposes it.
    QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    struct IniCase {
        const char* name;
        QByteArray bytes;
        const char* studio; // what reading finds; nullptr: the file is refused
    };
    CMCHECK_PRINT_AS_NAME(IniCase)

    class SettingsEncoding : public testing::TestWithParam<IniCase> { };

    // A case with a studio name must survive both uses; a case without one must be refused by
    // both, with the file left byte for byte as it was.
    TEST_P(SettingsEncoding, IsReadAsTheStudioWroteItAndNeverRewrittenWithReplacementCharacters)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cmcheck.ini"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(GetParam().bytes);
        }
        {
            // The scope ends the object's life before the bytes are compared, so anything written
            // on destruction would be noticed as well.
            const SettingsFile read(path, SettingsFile::Use::Read);
            if (GetParam().studio == nullptr) {
                EXPECT_EQ(read.settings(), nullptr);
                EXPECT_TRUE(read.problem().contains(QDir::toNativeSeparators(path)))
                    << read.problem().toStdString();
            } else {
                // ASSERT stops the test here, since the next check dereferences the settings.
                ASSERT_NE(read.settings(), nullptr) << read.problem().toStdString();
                EXPECT_EQ(read.settings()->value(QStringLiteral("studio/name")).toString(),
                    QString::fromUtf8(GetParam().studio));
            }
        }
        EXPECT_EQ(fileBytes(path), GetParam().bytes) << "reading changed the file";

        {
            // For the unreadable case settings() may be null, and then nothing is set; the byte
            // comparison below decides whether the file was left alone.
            const SettingsFile write(path, SettingsFile::Use::Write);
            if (write.settings() != nullptr) {
                // Changing an unrelated key makes QSettings write the file out again, studio name
                // included, which is where a wrongly decoded name would be lost for good.
                write.settings()->setValue(QStringLiteral("quote/sequence"), 1);
                write.settings()->sync();
            }
        }
        const QByteArray after = fileBytes(path);
        if (GetParam().studio == nullptr) {
            EXPECT_EQ(after, GetParam().bytes) << "an unreadable file was rewritten";
        } else {
            // The expected name is UTF-8 in both readable cases, so the GB18030 file has to come
            // out converted to UTF-8 after its first write.
            EXPECT_TRUE(after.contains(QByteArray("name=") + GetParam().studio)) << after.toStdString();
            // These three bytes are U+FFFD in UTF-8, the character a decoder puts in place of
            // bytes it cannot read.
            EXPECT_FALSE(after.contains("\xef\xbf\xbd")) << "a replacement character was written";
        }
    }

    INSTANTIATE_TEST_SUITE_P(Data, SettingsEncoding,
        testing::Values(
            IniCase { "utf8_is_read_as_it_is", QByteArray("[studio]\nname=青禾影楼\n"), "青禾影楼" },
            IniCase { "gbk_from_notepad_is_read_as_gb18030",
                QByteArray("[studio]\nname=\xc7\xe0\xba\xcc\xd3\xb0\xc2\xa5\n"), "青禾影楼" },
            IniCase { "random_bytes_are_refused_and_left_alone",
                QByteArray("\xff\xfe\x81\x20\x80\xff[studio]"), nullptr }),
        caseName<IniCase>);

} // namespace
} // namespace cmcheck
