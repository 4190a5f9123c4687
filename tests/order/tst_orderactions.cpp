/*
 * Tests the actions behind exporting quotes and lists and copying pictures by size, at the level
 * of the messages a user gets. Each action reports through an outcome whose messages carry a kind,
 * which separates nothing done from done and failed. A quote goes from ticked rows of a
 * PictureListModel through startQuote to writeQuoteFile, which takes a number for the day from
 * cmcheck.ini in the data folder. The tests check that refusals leave no file behind and that
 * numbers are neither lost nor given twice.
 */
#include "catalogue/picturelistmodel.h"
#include "order/orderactions.h"
#include "order/studiodetails.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    // Each picture gets quantity 2, so expected amounts are twice the cost. An empty cost makes a
    // picture that cannot be priced.
    void addPicture(PictureListModel& pictures, const char* name, const char* cost, bool ticked)
    {
        const int row = pictures.appendRow();
        pictures.setCell(row, PictureColumn::NAME, QString::fromUtf8(name));
        pictures.setCell(row, PictureColumn::SIZE_NAME, QStringLiteral("6寸"));
        pictures.setCell(row, PictureColumn::COST, QString::fromUtf8(cost));
        pictures.setCell(row, PictureColumn::QUANTITY, QStringLiteral("2"));
        pictures.setTicked(row, ticked);
    }

    TEST(OrderActions, AQuoteOrCopyNeedsPicturesAndTicksAndAQuoteNamesWhatCannotBePriced)
    {
        PictureListModel pictures;
        const QStringList noPictures { QStringLiteral("列表中没有图片，请先选择文件夹。") };
        // The checks run in a fixed order that the test follows by changing one model step by
        // step: no pictures, then no ticks, then no price.
        EXPECT_EQ(startQuote(pictures).refusal.messages, noPictures);
        EXPECT_EQ(startSizeCopy(pictures).refusal.messages, noPictures);

        addPicture(pictures, "a.jpg", "2.675", false);
        const QStringList nothingTicked { QStringLiteral("没有选中的图片，请先勾选要报价的图片。") };
        EXPECT_EQ(startQuote(pictures).refusal.messages, nothingTicked);
        EXPECT_EQ(startSizeCopy(pictures).refusal.messages, nothingTicked);
        EXPECT_EQ(startSizeCopy(pictures).refusal.kindOf(0), OutcomeKind::NothingDone);

        addPicture(pictures, "b.jpg", "", true);
        const QuoteStart unpriced = startQuote(pictures);
        EXPECT_FALSE(unpriced.quote);
        // Only b.jpg is named, since the unticked a.jpg plays no part in the quote.
        EXPECT_EQ(unpriced.refusal.messages,
            QStringList(
                { "报价单未导出，以下图片无法计价：\nb.jpg：单价“”不是数字，请先点击“计算选中图片成本”" }));
        // Copying by size does not need a price, so the model that startQuote has just refused is
        // accepted here.
        const SizeCopyStart copy = startSizeCopy(pictures);
        ASSERT_EQ(copy.items.size(), 1U);
        EXPECT_EQ(copy.items[0].quantity, u"2");

        pictures.setCell(1, PictureColumn::COST, QStringLiteral("1.5"));
        const QuoteStart priced = startQuote(pictures);
        ASSERT_TRUE(priced.quote);
        EXPECT_TRUE(priced.refusal.messages.isEmpty());
        EXPECT_EQ(priced.quote->prints, 2);
        // 1.5 × 2 is 3.00 yuan, or 300 fen.
        EXPECT_EQ(priced.quote->total, 300);
    }

    TEST(OrderActions, AQuoteFileTakesTheDaysNextNumberAndAnUnknownKindTakesNone)
    {
        QTemporaryDir data;
        QTemporaryDir output;
        PictureListModel pictures;
        addPicture(pictures, "a.jpg", "2.675", true);
        // Dereferencing is valid because the one picture is ticked and has a price. Without either
        // the optional would be empty.
        const Quote quote = *startQuote(pictures).quote;
        QuoteFile file { { QStringLiteral("青禾影楼"), {}, {}, {} }, QStringLiteral("张三"),
            QDate(2026, 12, 14), output.filePath(QStringLiteral("q.txt")) };

        // The file type is judged before a number is taken. That no number was used up shows
        // further down, where the next export still gets 001.
        const EditOutcome unknown = writeQuoteFile(quote, file, data.path());
        EXPECT_EQ(unknown.messages, QStringList({ "不支持的文件类型，请选择 .pdf、.xlsx 或 .csv 文件。" }));
        EXPECT_EQ(unknown.kindOf(0), OutcomeKind::NothingDone);
        EXPECT_FALSE(QFile::exists(file.path));

        file.path = output.filePath(QStringLiteral("q.csv"));
        const EditOutcome written = writeQuoteFile(quote, file, data.path());
        EXPECT_EQ(written.messages, QStringList({ "已导出：" + file.path }));
        EXPECT_EQ(written.kindOf(0), OutcomeKind::Done);
        QFile sheet(file.path);
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(sheet.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("报价单号：20261214-001"))) << text.toStdString();
        // Number, name, size, unit price, quantity and amount. The unit price 2.675 is shown
        // rounded as 2.68, while the amount comes from the exact price: 2 × 2.675 = 5.35.
        EXPECT_TRUE(text.contains(QStringLiteral("1,a.jpg,6寸,2.68,2,5.35"))) << text.toStdString();

        // A data folder where cmcheck.ini cannot be written keeps no number: no quote goes out.
        QFile blocker(data.filePath(QStringLiteral("not-a-folder")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        file.path = output.filePath(QStringLiteral("q2.csv"));
        // The data folder passed here is a regular file, so no cmcheck.ini can be created beneath
        // it. A number that cannot be recorded might be given out again, hence the refusal before
        // any quote is written.
        const EditOutcome unnumbered = writeQuoteFile(quote, file, blocker.fileName());
        EXPECT_EQ(unnumbered.messages, QStringList({ "无法在 cmcheck.ini 里记下报价单号，报价单未导出。" }));
        EXPECT_EQ(unnumbered.kindOf(0), OutcomeKind::Failed);
        EXPECT_FALSE(QFile::exists(file.path));
    }

    TEST(QuoteNumbers, ConcurrentExportsEachTakeTheirOwnNumber)
    {
        QTemporaryDir data;
        const QDate day(2026, 12, 14);
        constexpr int QUOTES = 24;
        // Sized before the threads start, so each one writes its own element and the vector never
        // reallocates. That is why no lock is needed around the results.
        std::vector<std::optional<QString>> numbers(QUOTES);
        {
            // The inner block matters: leaving it destroys the jthreads, which joins them. Reading
            // numbers before that would race with the threads still writing.
            std::vector<std::jthread> exports;
            for (int i = 0; i < QUOTES; ++i)
                exports.emplace_back([&numbers, &data, day, i] {
                    numbers[static_cast<std::size_t>(i)] = takeQuoteNumber(data.path(), day);
                });
        }
        QStringList taken;
        for (const std::optional<QString>& number : numbers) {
            ASSERT_TRUE(number);
            taken << *number;
        }
        // Threads finish in any order, so only the set of numbers can be compared. Padding to
        // three digits makes the text order equal to the numeric one for these 24.
        taken.sort();
        QStringList expected;
        for (int i = 1; i <= QUOTES; ++i)
            expected << QStringLiteral("20261214-%1").arg(i, 3, 10, QChar(u'0'));
        // A number given twice and a number skipped would both show here, because the list must
        // run from 001 to 024 without a gap.
        EXPECT_EQ(taken, expected);
    }

    TEST(QuoteNumbers, AFailedExportGivesItsNumberBackAndAStoredSequenceAtTheBoundIsNotWrapped)
    {
        QTemporaryDir data;
        QTemporaryDir output;
        PictureListModel pictures;
        addPicture(pictures, "a.jpg", "2.675", true);
        const Quote quote = *startQuote(pictures).quote;
        QuoteFile file { { QStringLiteral("青禾影楼"), {}, {}, {} }, {}, QDate(2026, 12, 14),
            output.filePath(QStringLiteral("folder.csv")) };
        // A folder already sits at the target path, so the export fails at the writing stage and
        // not at the check of the file type.
        ASSERT_TRUE(QDir(output.path()).mkdir(QStringLiteral("folder.csv")));
        const EditOutcome refused = writeQuoteFile(quote, file, data.path());
        EXPECT_EQ(refused.messages,
            QStringList({ "无法写入文件 " + file.path + "：不是普通文件（是文件夹、设备或管道）" }));
        // The failed export must have returned its number, otherwise this would be 002. The call
        // itself takes 001 for good.
        EXPECT_EQ(takeQuoteNumber(data.path(), file.date), u"20261214-001");

        // These stand for a sequence already at the bound, the largest 32-bit int, where adding
        // one would overflow, and a negative value. All must give no number rather than wrap round
        // or start again, since that could repeat a number already used.
        for (const char* sequence : { "99999", "2147483647", "-5" }) {
            QFile ini(QDir(data.path()).filePath(QStringLiteral("cmcheck.ini")));
            // WriteOnly truncates, so each round replaces the whole file, including what the
            // earlier takeQuoteNumber call stored. It must be closed before the next call for the
            // text to be on disk.
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            // The stored date equals file.date, so the sequence applies to the day being asked
            // for.
            ini.write(QByteArray("[quote]\ndate=20261214\nsequence=") + sequence + '\n');
            ini.close();
            EXPECT_EQ(takeQuoteNumber(data.path(), file.date), std::nullopt) << sequence;
        }
    }

    // The third path enters through the sibling folder and returns with "..", so it has to be
    // resolved before comparing. Plain text prefixes do not suffice either: "照片2" begins with "照片"
    // without lying inside it, so the comparison must respect folder boundaries.
    TEST(OrderActions, ACopyBySizeIntoTheScannedFolderOrBelowItIsRefused)
    {
        QTemporaryDir root;
        const QDir dir(root.path());
        ASSERT_TRUE(dir.mkpath(QStringLiteral("照片/输出")));
        ASSERT_TRUE(dir.mkpath(QStringLiteral("照片2")));
        const QString scanned = dir.filePath(QStringLiteral("照片"));
        for (const QString& inside : { scanned, dir.filePath(QStringLiteral("照片/输出")),
                 dir.filePath(QStringLiteral("照片2/../照片/输出")) }) {
            const EditOutcome refused = checkSizeCopyDestination(inside, scanned);
            EXPECT_FALSE(refused.ok) << inside.toStdString();
            EXPECT_EQ(refused.kindOf(0), OutcomeKind::NothingDone);
        }
        // A sibling whose name starts alike is elsewhere; so is anything when nothing was scanned.
        EXPECT_TRUE(checkSizeCopyDestination(dir.filePath(QStringLiteral("照片2")), scanned).ok);
        EXPECT_TRUE(checkSizeCopyDestination(scanned, QString()).ok);
    }

    TEST(OrderActions, AListFileDefaultsToXlsxRefusesPdfAndUnknownKindsAndSaysWhyAWriteFailed)
    {
        QTemporaryDir output;
        PictureListModel pictures;
        addPicture(pictures, "a.jpg", "2.675", true);

        // A name without a suffix gets ".xlsx" appended, and the message must show the path that
        // was really written.
        const QString unnamed = output.filePath(QStringLiteral("清单"));
        const EditOutcome written = writeListFile(pictures, unnamed);
        EXPECT_EQ(written.messages, QStringList({ "已导出：" + unnamed + ".xlsx" }));
        EXPECT_EQ(written.kindOf(0), OutcomeKind::Done);
        QFile sheet(unnamed + ".xlsx");
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        EXPECT_TRUE(sheet.readAll().startsWith("PK")) << "an XLSX is a zip";
        // Nothing may be left under the name as typed, only under the completed one.
        EXPECT_FALSE(QFile::exists(unnamed));

        // A PDF can be made of a quote but not of a list, so it is treated here like an unknown
        // type and creates no file.
        for (const char* name : { "清单.pdf", "清单.txt" }) {
            const QString path = output.filePath(QString::fromUtf8(name));
            const EditOutcome refusal = writeListFile(pictures, path);
            EXPECT_EQ(
                refusal.messages, QStringList({ "不支持的文件类型，请选择 .pdf、.xlsx 或 .csv 文件。" }))
                << name;
            EXPECT_EQ(refusal.kindOf(0), OutcomeKind::NothingDone) << name;
            EXPECT_FALSE(QFile::exists(path)) << name;
        }

        const QString unwritable = output.filePath(QStringLiteral("没有的文件夹/清单.csv"));
        const EditOutcome notWritten = writeListFile(pictures, unwritable);
        ASSERT_EQ(notWritten.messages.size(), 1);
        // Only the beginning is compared, because the reason after the colon is not fixed by this
        // test.
        EXPECT_TRUE(notWritten.messages[0].startsWith("无法写入文件 " + unwritable + "："))
            << notWritten.messages[0].toStdString();
        EXPECT_EQ(notWritten.kindOf(0), OutcomeKind::Failed);
    }

} // namespace
} // namespace cmcheck
