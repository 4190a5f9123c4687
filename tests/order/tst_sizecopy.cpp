/*
 * Runs safeFolderName and copyBySize on real files in temporary folders and judges them by the
 * bytes found afterwards and by the returned report. The parameterized suites check one rule over
 * a table of cases: how a size name becomes a folder name, and how clashing folder names are kept
 * apart. The single tests follow whole copies, including a missing source, a blocked folder and an
 * order list that is already there. Files go through writeFile and readFile, so each test first
 * lays out its source and target folders, then copies, then reads back.
 */
#include "casename.h"
#include "order/sizecopy.h"
#include "probeprinter.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    struct NameCase {
        // Becomes part of the test's name through the generator passed to
        // INSTANTIATE_TEST_SUITE_P, so it must be unique in its suite and hold only letters,
        // digits and underscores.
        std::string name;
        const char* size;
        const char* folder;
    };

    class SafeFolderName : public testing::TestWithParam<NameCase> { };

    TEST_P(SafeFolderName, IsAFolderNameOnEveryFileSystem)
    {
        EXPECT_EQ(safeFolderName(QString::fromUtf8(GetParam().size)), QString::fromUtf8(GetParam().folder));
    }

    // Trailing dots and spaces go in any mixture, so "5寸. . " ends as "5寸". ".." has nothing left
    // after that and gets the same "_" as an empty name. The device name matches in lower case
    // too, but only as a whole, so "CONSOLE" stays.
    INSTANTIATE_TEST_SUITE_P(Order, SafeFolderName,
        testing::Values(NameCase { "a_plain_name_stays", "6寸 (4R)", "6寸 (4R)" },
            NameCase { "separators_cannot_make_subfolders", "8/10寸\\a", "8_10寸_a" },
            NameCase { "windows_reserved_characters", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h" },
            NameCase { "control_characters", "a\tb\nc", "a_b_c" },
            NameCase { "trailing_dots_and_spaces_are_dropped", "5寸. . ", "5寸" },
            NameCase { "a_device_name_is_changed", "con", "con_" },
            NameCase { "a_device_name_with_an_extension_is_changed", "COM1.jpg", "COM1.jpg_" },
            NameCase { "a_longer_name_is_no_device", "CONSOLE", "CONSOLE" },
            NameCase { "dot_dot_cannot_lead_out", "..", "_" }, NameCase { "empty", "", "_" }),
        caseName<NameCase>);

    // The parent folder must exist, since QFile does not create it. A failed ASSERT_TRUE leaves
    // only this helper, and the calling test goes on. The bytes reach the disk when file is
    // destroyed on return.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, just like an empty file. Expected contents must
    // therefore never be empty, or a missing copy would pass.
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TEST(CopyBySize, PutsEachPictureInItsSizeFolderNeverOverwritesAndWritesTheOrderList)
    {
        QTemporaryDir source;
        QTemporaryDir dest;
        writeFile(source.filePath(QStringLiteral("a.jpg")), "picture a");
        writeFile(source.filePath(QStringLiteral("b.jpg")), "picture b");
        writeFile(source.filePath(QStringLiteral("c.jpg")), "picture c");
        // The lab's folder already holds another a.jpg: it stays, the copy takes a free name.
        ASSERT_TRUE(QDir(dest.path()).mkdir(QStringLiteral("6寸")));
        writeFile(dest.filePath(QStringLiteral("6寸/a.jpg")), "someone else's a");
        // Builds an item whose source path is in the source folder, whether or not the file
        // exists. The measurements are the same for every item and show up in the list only for
        // the picture without a size name.
        const auto item
            = [&source](const char* name, const char* size, const char* price, const char* quantity) {
                  return OrderItem { QString::fromUtf8(name), source.filePath(QString::fromUtf8(name)),
                      QString::fromUtf8(size), QStringLiteral("15.24"), QStringLiteral("10.16"),
                      QString::fromUtf8(price), QString::fromUtf8(quantity) };
              };
        // Each item takes a different path: a name already taken, a size with a separator and a
        // price that is no number, a size that is not set, and a source file that was never
        // written.
        const std::vector<OrderItem> items { item("a.jpg", "6寸", "2.675", "2"),
            item("b.jpg", "8/10寸", "=9", "1"), item("c.jpg", "未设置此尺寸", "0.4645152", "3"),
            item("gone.jpg", "6寸", "2.675", "") };

        const SizeCopyReport report = copyBySize(items, dest.path());

        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("6寸/a.jpg"))), "someone else's a");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("6寸/a (2).jpg"))), "picture a");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("8_10寸/b.jpg"))), "picture b");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("未设置此尺寸/c.jpg"))), "picture c");
        // The renamed picture counts as copied too: a, b and c make 3, and a is also the 1
        // renamed.
        EXPECT_EQ(report.copy.copied, 3);
        EXPECT_EQ(report.copy.renamed, 1);
        ASSERT_EQ(report.copy.failures.size(), 1U);
        EXPECT_EQ(report.copy.failures[0].name, u"gone.jpg");

        EXPECT_EQ(report.orderListPath, dest.filePath(QStringLiteral("订单清单.csv")));
        // Amounts come from the unrounded price: 3 × 0.4645152 = 1.3935 gives 1.39, where 3 × 0.46
        // would give 1.38. The price "=9" leaves both price and amount empty, and an empty
        // quantity counts as 1. The list keeps the source name a.jpg although the copy is "a
        // (2).jpg", and it includes the picture that failed.
        EXPECT_EQ(readFile(report.orderListPath),
            QStringLiteral("\uFEFF文件夹,文件名,尺寸,份数,单价,金额\r\n"
                           "6寸,a.jpg,6寸,2,2.68,5.35\r\n"
                           "8_10寸,b.jpg,8/10寸,1,,\r\n"
                           "未设置此尺寸,c.jpg,15.24 × 10.16 厘米,3,0.46,1.39\r\n"
                           "6寸,gone.jpg,6寸,1,2.68,2.68\r\n")
                .toUtf8());

        // A second copy into the same place finds every file there already and keeps the list.
        const SizeCopyReport again = copyBySize(items, dest.path());
        EXPECT_EQ(again.copy.copied, 3);
        EXPECT_EQ(again.orderListPath, report.orderListPath);
        // The count of 3 above includes files that were already there with the same bytes. A new
        // "a (3).jpg" would mean that the earlier copy "a (2).jpg" had not been recognized.
        EXPECT_FALSE(QFile::exists(dest.filePath(QStringLiteral("6寸/a (3).jpg"))));
    }

    struct CollisionCase {
        const char* name;
        std::vector<const char*> sizes; // one picture of each, in list order
        std::vector<const char*> folders; // where each went
    };
    CMCHECK_PRINT_AS_NAME(CollisionCase)

    class SizeFolders : public testing::TestWithParam<CollisionCase> { };

    TEST_P(SizeFolders, TwoDifferentSizesNeverShareAFolder)
    {
        QTemporaryDir source;
        QTemporaryDir dest;
        std::vector<OrderItem> items;
        for (std::size_t i = 0; i < GetParam().sizes.size(); ++i) {
            // Every picture has its own file name, so a number in brackets can only come from the
            // folder. The content is that name, which shows a picture that landed in the wrong
            // place.
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            writeFile(source.filePath(name), name.toUtf8());
            items.push_back({ name, source.filePath(name), QString::fromUtf8(GetParam().sizes[i]),
                QStringLiteral("15.24"), QStringLiteral("10.16"), QStringLiteral("1"), QStringLiteral("1") });
        }
        const SizeCopyReport report = copyBySize(items, dest.path());
        EXPECT_TRUE(report.copy.allCopied()) << report.copy.message().toStdString();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QString folder = QString::fromUtf8(GetParam().folders[i]);
            EXPECT_EQ(
                readFile(QDir(dest.path()).filePath(folder + u'/' + items[i].name)), items[i].name.toUtf8())
                << folder.toStdString();
        }
    }

    // "A4." loses its dot and would land in "A4", which belongs to another size, so it gets "A4
    // (2)". The second "A4" is the same size as the first and shares its folder. "6R" and "6r" are
    // kept apart because a file system that ignores case would merge them.
    INSTANTIATE_TEST_SUITE_P(Order, SizeFolders,
        testing::Values(CollisionCase { "a_trailing_dot_gets_its_own_folder", { "A4", "A4.", "A4" },
                            { "A4", "A4 (2)", "A4" } },
            CollisionCase {
                "three_separators_three_folders", { "a/b", "a:b", "a|b" }, { "a_b", "a_b (2)", "a_b (3)" } },
            CollisionCase { "names_differing_in_case_only", { "6R", "6r" }, { "6R", "6r (2)" } }),
        caseName<CollisionCase>);

    TEST(CopyBySize, ALongSizeNameIsCutBetweenCharactersAndAFolderThatCannotBeMadeSaysWhy)
    {
        QTemporaryDir source;
        QTemporaryDir dest;
        writeFile(source.filePath(QStringLiteral("a.jpg")), "picture a");
        writeFile(source.filePath(QStringLiteral("b.jpg")), "picture b");
        // 100 three-byte characters: 300 bytes, over the 255 a folder name may have.
        const QString longName = QString(100, QChar(u'寸'));
        // 85 × 3 = 255 bytes fills the limit exactly; one more character would make 258.
        EXPECT_EQ(safeFolderName(longName), QString(85, QChar(u'寸')));
        // A plain file holds the name, so no folder can be created there. Only b.jpg may fail from
        // this; a.jpg must still arrive.
        writeFile(dest.filePath(QStringLiteral("6寸")), "a file where the folder should go");
        const std::vector<OrderItem> items {
            { QStringLiteral("a.jpg"), source.filePath(QStringLiteral("a.jpg")), longName,
                QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1") },
            { QStringLiteral("b.jpg"), source.filePath(QStringLiteral("b.jpg")), QStringLiteral("6寸"),
                QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1") }
        };
        const SizeCopyReport report = copyBySize(items, dest.path());
        EXPECT_EQ(readFile(dest.filePath(QString(85, QChar(u'寸')) + QStringLiteral("/a.jpg"))), "picture a");
        ASSERT_EQ(report.copy.failures.size(), 1U);
        EXPECT_EQ(report.copy.failures[0].name, u"b.jpg");
        EXPECT_TRUE(report.copy.failures[0].reason.startsWith(u"无法创建尺寸文件夹"))
            << report.copy.failures[0].reason.toStdString();
    }

    TEST(CopyBySize, AnOrderListAlreadyThereWithOtherContentIsKept)
    {
        QTemporaryDir dest;
        // Even an order without items writes a list. Its content differs from this one, so it
        // takes the next free name; an identical list would have been reused, as in the repeated
        // copy above.
        writeFile(dest.filePath(QStringLiteral("订单清单.csv")), "yesterday's order");
        const SizeCopyReport report = copyBySize({}, dest.path());
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("订单清单.csv"))), "yesterday's order");
        EXPECT_EQ(report.orderListPath, dest.filePath(QStringLiteral("订单清单 (2).csv")));
    }

} // namespace
} // namespace cmcheck
