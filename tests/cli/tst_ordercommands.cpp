/*
 * Runs the quote, sort and list commands over two pictures and checks the files they leave behind.
 * The fixture gives every test a fresh picture folder and a fresh data folder holding one size and
 * the studio's details, so quote numbers start again at 001 in each test. Most commands go through
 * runCliWith; two tests start the built program as a process of its own, because they depend on
 * its environment or on what lies beside it. The expected amounts follow from the one size's
 * price, the price per square metre and the quantities in a job.
 */
#include "bytebuilder.h"
#include "clirun.h"
#include "jpegfixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // 1800 × 1200 pixels at 300 per inch: 15.24 × 10.16 cm, the size 6寸 of the data folder.
    QByteArray jpeg(int width, int height)
    {
        JpegFixture fixture;
        fixture.width = width;
        fixture.height = height;
        fixture.jfifUnit = 1;
        fixture.xDensity = 300;
        fixture.yDensity = 300;
        return writeJpeg(fixture);
    }

    // A file that cannot be opened reads as empty, so a missing output fails the comparison that
    // follows. It also serves for XLSX and PDF, where only the ASCII signature at the start is
    // compared.
    QString readText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    class OrderCommands : public testing::Test {
    protected:
        // A failed ASSERT in here keeps the test body from running.
        void SetUp() override
        {
            ASSERT_TRUE(QDir(m_dir.path()).mkpath("pics/sub"));
            ASSERT_TRUE(QDir(m_dir.path()).mkpath("lab"));
            // Only wide.jpg matches the size: tall.jpg has the same sides turned, 10.16 × 15.24
            // cm, and a plain quote prices it by area.
            writeFixture(path("pics"), "wide.jpg", jpeg(1800, 1200));
            writeFixture(path("pics/sub"), "tall.jpg", jpeg(1200, 1800));
            // The slash in the name cannot stand in a folder name, which the sort tests rely on.
            // The price 2.675 has to come out as 2.68, although the nearest double lies just below
            // 2.675 and would print as 2.67 with two decimals.
            ASSERT_EQ(
                runCliWith({ "sizes", "add", "6寸 4R/横", "15.24", "10.16", "2.675", "--data-dir", data() })
                    .code,
                0);
            // The object is destroyed at the end of SetUp, which writes its values out, so a
            // separately started program finds them too.
            QSettings studio(m_data.filePath("cmcheck.ini"), QSettings::IniFormat);
            studio.setValue("studio/name", "青禾影楼");
            studio.setValue("studio/phone", "0571-88886666");
        }

        [[nodiscard]] QString path(const QString& relative) const { return m_dir.filePath(relative); }
        [[nodiscard]] QString data() const { return m_data.path(); }

        QTemporaryDir m_dir;
        QTemporaryDir m_data;
    };

    TEST_F(OrderCommands, QuoteWritesTheWindowsSheetWithANewNumberEachTime)
    {
        // wide.jpg takes the price of its size, 2.68. tall.jpg is 0.1016 × 0.1524 = 0.01548 square
        // metres, at 30 each 0.46, and the two make 3.14.
        const CliRun run = runCliWith({ "quote", path("pics"), "--output", path("q.csv"), "--customer",
            "张三", "--price-per-m2", "30", "--data-dir", data() });

        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QString day = QDate::currentDate().toString("yyyyMMdd");
        const QStringList lines = readText(path("q.csv")).split("\r\n");
        // The sheet begins with a byte order mark, which is therefore part of its first line.
        EXPECT_EQ(lines.mid(0, 7),
            QStringList({ "\uFEFF报价单", "青禾影楼", "电话：0571-88886666", "客户：张三",
                "日期：" + QDate::currentDate().toString("yyyy-MM-dd"), "报价单号：" + day + "-001", "" }));
        EXPECT_EQ(lines.mid(7, 3),
            QStringList({ "序号,图片名称,尺寸,单价,份数,金额", "1,wide.jpg,6寸 4R/横,2.68,1,2.68",
                "2,tall.jpg,按面积 10.16 × 15.24 厘米,0.46,1,0.46" }));
        // The total line holds the number of lines, the number of copies and the amount.
        EXPECT_TRUE(lines.contains("合计,2,2,3.14")) << lines.join('\n').toStdString();
        EXPECT_TRUE(run.out.contains("合计：3.14 元")) << run.out.toStdString();

        // Without a price per square metre, tall.jpg's line is 0.00 and has to be allowed.
        ASSERT_EQ(runCliWith({ "quote", path("pics"), "--output", path("q2"), "--format", "xlsx",
                                 "--allow-zero", "--data-dir", data() })
                      .code,
            0);
        // The output name has no extension, so --format alone decides the kind of file.
        EXPECT_TRUE(readText(path("q2")).startsWith("PK")) << "an XLSX is a zip";
        const CliRun third = runCliWith(
            { "quote", path("pics"), "--output", path("q3.csv"), "--allow-zero", "--data-dir", data() });
        // The second quote used up 002, though it went to another file in another format.
        EXPECT_TRUE(third.out.contains("报价单号：" + day + "-003")) << third.out.toStdString();
    }

    TEST_F(OrderCommands, QuoteAsPdfRunsWithoutADisplay)
    {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child would otherwise inherit a platform plugin or display set for the test run, and
        // the test would pass without showing that the program manages alone.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        cli.setProcessEnvironment(environment);
        cli.start(CMCHECK_CLI,
            { "quote", path("pics"), "--output", path("q.pdf"), "--price-per-m2", "30", "--data-dir",
                data() });
        // Also false when the program could not be started at all.
        ASSERT_TRUE(cli.waitForFinished(60'000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        EXPECT_TRUE(readText(path("q.pdf")).startsWith("%PDF"));
    }

    TEST_F(OrderCommands, QuoteWithoutTheQuoteProgramBesideItFailsAndSaysWhy)
    {
        const QString lone = path("lone/cmcheck-cli");
        ASSERT_TRUE(QDir().mkpath(path("lone")));
        // The copy keeps its permissions, so it can be run, but its new folder holds nothing else.
        ASSERT_TRUE(QFile::copy(CMCHECK_CLI, lone));
        QProcess cli;
        cli.start(lone, { "quote", path("pics"), "--output", path("q.csv"), "--data-dir", data() });
        ASSERT_TRUE(cli.waitForFinished(60'000));
        EXPECT_EQ(cli.exitCode(), 1);
        EXPECT_TRUE(cli.readAllStandardError().contains("cannot run cmcheck-quote"));
        EXPECT_FALSE(QFile::exists(path("q.csv")));
    }

    TEST_F(OrderCommands, SortBySizeFillsOneFolderPerSizeAndWritesTheOrderList)
    {
        const CliRun run
            = runCliWith({ "sort", path("pics"), "--by-size-to", path("lab"), "--data-dir", data() });

        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        // The exact list also shows that nothing else was created. The slash of the size's name
        // has become an underscore in the folder's name.
        EXPECT_EQ(QDir(path("lab")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({ "6寸 4R_横", "未设置此尺寸", "订单清单.csv" }));
        EXPECT_TRUE(QFile::exists(path("lab/6寸 4R_横/wide.jpg")));
        EXPECT_TRUE(QFile::exists(path("lab/未设置此尺寸/tall.jpg")));
        // The first cell is the folder's name, with the underscore, and the fourth the size's own
        // name, with the slash.
        EXPECT_TRUE(readText(path("lab/订单清单.csv"))
                        .contains("6寸 4R_横,wide.jpg," + QDir::toNativeSeparators(path("pics/wide.jpg"))
                            + ",6寸 4R/横,1,2.68,2.68,已转存\r\n"));
    }

    // A path as a job file written on this system holds it, inside a JSON string.
    QString jsonPath(const QString& path)
    {
        // C:\a becomes C:\\a, since a lone backslash starts an escape in JSON; where the native
        // separator is a slash the path stays as it is.
        return QDir::toNativeSeparators(path).replace(u'\\', QStringLiteral("\\\\"));
    }

    TEST_F(OrderCommands, AJobGivesTheTicksQuantitiesAndPrintSizesAndZeroLinesNeedAllowing)
    {
        QFile job(path("order.cmjob"));
        ASSERT_TRUE(job.open(QIODevice::WriteOnly));
        // wide.jpg is listed but not ticked; tall.jpg is ticked, with three copies and a print
        // size that its own measurements would not match.
        job.write(QStringLiteral(R"({"format": "cmcheck-job", "version": 1, "folder": "", "fileCount": "",
            "total": "", "columns": ["path", "quantity", "printSize"], "rows": [
            {"ticked": false, "cells": ["%1", "1", ""]}, {"ticked": true, "cells": ["%2", "3", "6寸 4R/横"]}],
            "sorted": {"landscape": [], "portrait": [], "square": []},
            "countCaptions": {"landscape": "", "portrait": "", "square": ""}})")
                      .arg(jsonPath(path("pics/wide.jpg")), jsonPath(path("pics/sub/tall.jpg")))
                      .toUtf8());
        // Closing writes out what QFile still buffers; the commands below open the file by its
        // path.
        job.close();

        const CliRun quote = runCliWith({ "quote", path("pics"), "--output", path("q.csv"), "--job",
            path("order.cmjob"), "--data-dir", data() });
        ASSERT_EQ(quote.code, 0) << quote.err.toStdString();
        const QStringList lines = readText(path("q.csv")).split("\r\n");
        // The unit price is rounded before it is multiplied: 3 × 2.68 = 8.04, where 3 × 2.675
        // would give 8.03. The line has number 1 because the unticked picture is left out.
        EXPECT_TRUE(lines.contains("1,tall.jpg,6寸 4R/横,2.68,3,8.04")) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains("合计,1,3,8.04")) << lines.join('\n').toStdString();

        const CliRun sorted = runCliWith({ "sort", path("pics"), "--by-size-to", path("lab"), "--job",
            path("order.cmjob"), "--data-dir", data() });
        ASSERT_EQ(sorted.code, 0) << sorted.err.toStdString();
        // The job's print size decides the folder here; without a job the same picture goes to
        // 未设置此尺寸.
        EXPECT_TRUE(QFile::exists(path("lab/6寸 4R_横/tall.jpg")));
        EXPECT_FALSE(QFile::exists(path("lab/6寸 4R_横/wide.jpg")));

        // The name is given twice, so the size keeps it and the job's row still refers to an
        // existing size, now at price 0.
        ASSERT_EQ(runCliWith({ "sizes", "modify", "6寸 4R/横", "6寸 4R/横", "15.24", "10.16", "0",
                                 "--data-dir", data() })
                      .code,
            0);
        const CliRun zero = runCliWith({ "quote", path("pics"), "--output", path("z.csv"), "--job",
            path("order.cmjob"), "--data-dir", data() });
        EXPECT_EQ(zero.code, 1);
        EXPECT_TRUE(
            zero.err.contains("以下图片的金额为 0.00（加 --allow-zero 仍可导出）：\ntall.jpg（6寸 4R/横）"))
            << zero.err.toStdString();
        // The refusal comes before any output is written; the same command with --allow-zero then
        // succeeds.
        EXPECT_FALSE(QFile::exists(path("z.csv")));
        EXPECT_EQ(runCliWith({ "quote", path("pics"), "--output", path("z.csv"), "--job", path("order.cmjob"),
                                 "--allow-zero", "--data-dir", data() })
                      .code,
            0);
    }

    TEST_F(OrderCommands, ListWritesEveryRowWithTheListsColumns)
    {
        const CliRun run
            = runCliWith({ "list", path("pics"), "--output", path("list.csv"), "--data-dir", data() });

        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        // The text after the last line break is empty and is dropped, leaving the header and two
        // rows.
        const QStringList lines = readText(path("list.csv")).split("\r\n", Qt::SkipEmptyParts);
        // Has to be an ASSERT, since the lines below index into the list.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith("\uFEFF图片名称,宽PX,高PX,宽CM,高CM")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith("wide.jpg,1800,1200,15.24,10.16,")) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains(",6寸 4R/横,2.68,")) << lines[1].toStdString();
        // 冲印尺寸, then the folder (the listed folder's own file: none), then 已选.
        EXPECT_TRUE(lines[1].endsWith(",6寸 4R/横,,是")) << lines[1].toStdString();
    }

} // namespace
} // namespace cmcheck::test
