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
        std::string name;
        const char* size;
        const char* folder;
    };

    class SafeFolderName : public testing::TestWithParam<NameCase> { };

    TEST_P(SafeFolderName, IsAFolderNameOnEveryFileSystem)
    {
        EXPECT_EQ(safeFolderName(QString::fromUtf8(GetParam().size)), QString::fromUtf8(GetParam().folder));
    }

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

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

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
        const auto item
            = [&source](const char* name, const char* size, const char* price, const char* quantity) {
                  return OrderItem { QString::fromUtf8(name), source.filePath(QString::fromUtf8(name)),
                      QString::fromUtf8(size), QStringLiteral("15.24"), QStringLiteral("10.16"),
                      QString::fromUtf8(price), QString::fromUtf8(quantity) };
              };
        const std::vector<OrderItem> items { item("a.jpg", "6寸", "2.675", "2"),
            item("b.jpg", "8/10寸", "=9", "1"), item("c.jpg", "未设置此尺寸", "0.4645152", "3"),
            item("gone.jpg", "6寸", "2.675", "") };

        const SizeCopyReport report = copyBySize(items, dest.path());

        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("6寸/a.jpg"))), "someone else's a");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("6寸/a (2).jpg"))), "picture a");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("8_10寸/b.jpg"))), "picture b");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("未设置此尺寸/c.jpg"))), "picture c");
        EXPECT_EQ(report.copy.copied, 3);
        EXPECT_EQ(report.copy.renamed, 1);
        ASSERT_EQ(report.copy.failures.size(), 1U);
        EXPECT_EQ(report.copy.failures[0].name, u"gone.jpg");

        EXPECT_EQ(report.orderListPath, dest.filePath(QStringLiteral("订单清单.csv")));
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
        EXPECT_FALSE(QFile::exists(dest.filePath(QStringLiteral("6寸/a (3).jpg"))));
    }

    TEST(CopyBySize, AnOrderListAlreadyThereWithOtherContentIsKept)
    {
        QTemporaryDir dest;
        writeFile(dest.filePath(QStringLiteral("订单清单.csv")), "yesterday's order");
        const SizeCopyReport report = copyBySize({}, dest.path());
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("订单清单.csv"))), "yesterday's order");
        EXPECT_EQ(report.orderListPath, dest.filePath(QStringLiteral("订单清单 (2).csv")));
    }

} // namespace
} // namespace cmcheck
