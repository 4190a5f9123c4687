/*
 * Checks the steps behind the order window's actions: starting a quote or a copy by size from the
 * ticked rows, writing a quote or list file, numbering quotes and checking a copy's destination.
 * Rows of a PictureListModel and a PriceBook go through startQuote, and the Quote it returns goes
 * to writeQuoteFile, which takes a number from cmcheck.ini in the data folder. Outcomes carry
 * messages and a kind, with NothingDone for a refused request and Failed for work that could not
 * be completed. The file tests use temporary folders, so each starts with no stored number.
 */
#include "casename.h"
#include "catalogue/picturelistmodel.h"
#include "order/orderactions.h"
#include "order/orderpricing.h"
#include "order/studiodetails.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    // A readable 6寸 picture at 300 ppi, matched to 6寸, two prints.
    void addPicture(PictureListModel& pictures, const char* name, const char* cost, bool ticked)
    {
        // The new row's index is needed by every call below. 1800 px across 15.24 cm, which is 6
        // inches, gives the 300 ppi, well above the 150 that BOOK asks for.
        const int row = pictures.appendRow();
        pictures.setCell(row, PictureColumn::NAME, QString::fromUtf8(name));
        pictures.setCell(row, PictureColumn::WIDTH_PX, QStringLiteral("1800"));
        pictures.setCell(row, PictureColumn::HEIGHT_PX, QStringLiteral("1200"));
        pictures.setCell(row, PictureColumn::WIDTH_CM, QStringLiteral("15.24"));
        pictures.setCell(row, PictureColumn::HEIGHT_CM, QStringLiteral("10.16"));
        pictures.setCell(row, PictureColumn::SIZE_NAME, QStringLiteral("6寸"));
        // The cost cell does not decide a quote. With 2.675 here and 3.0 in the price table, the
        // quote is expected to say 3.00.
        pictures.setCell(row, PictureColumn::COST, QString::fromUtf8(cost));
        pictures.setCell(row, PictureColumn::QUANTITY, QStringLiteral("2"));
        pictures.setTicked(row, ticked);
    }

    // Each size has a name, two sides in cm and a price; then come the price per square metre as
    // text and the lowest ppi for pricing by area. The exact value of 2.675F is slightly under
    // 2.675, yet the tests expect 2.68, so rounding must not start from that exact binary value.
    const PriceBook BOOK { { { QStringLiteral("6寸"), 15.24F, 10.16F, 2.675F },
                               { QStringLiteral("10寸"), 25.4F, 20.32F, 12.0F } },
        QStringLiteral("100"), 150.0 };

    // The same list goes through three states: empty, filled but unticked, and ticked. The first
    // two have separate messages because the operator has to do something different in each.
    TEST(OrderActions, AQuoteOrCopyNeedsPicturesAndTicks)
    {
        PictureListModel pictures;
        const QStringList noPictures { QStringLiteral("列表中没有图片，请先选择文件夹。") };
        EXPECT_EQ(startQuote(pictures, BOOK).refusal.messages, noPictures);
        EXPECT_EQ(startSizeCopy(pictures, BOOK).refusal.messages, noPictures);

        addPicture(pictures, "a.jpg", "2.675", false);
        const QStringList nothingTicked { QStringLiteral("没有选中的图片，请先勾选要报价的图片。") };
        EXPECT_EQ(startQuote(pictures, BOOK).refusal.messages, nothingTicked);
        EXPECT_EQ(startSizeCopy(pictures, BOOK).refusal.messages, nothingTicked);
        EXPECT_EQ(startSizeCopy(pictures, BOOK).refusal.kindOf(0), OutcomeKind::NothingDone);

        pictures.setTicked(0, true);
        const QuoteStart priced = startQuote(pictures, BOOK);
        // The quote is optional and is empty after a refusal, so this must stop the test before
        // the lines below dereference it.
        ASSERT_TRUE(priced.quote);
        EXPECT_EQ(priced.quote->prints, 2);
        EXPECT_EQ(priced.quote->total, 536);
        const SizeCopyStart copy = startSizeCopy(pictures, BOOK);
        ASSERT_EQ(copy.items.size(), 1U);
        EXPECT_EQ(copy.items[0].quantity, u"2");
        EXPECT_EQ(copy.items[0].sizeName, u"6寸");
    }

    // One ticked picture (a.jpg, as addPicture makes it) changed by the case, then quoted with a
    // 6寸 at 2.675 and a 10寸 at 12 in the table, and 100 元 per square metre.
    struct QuoteCase {
        std::string name;
        std::function<void(PictureListModel&, PriceBook&)> change;
        QStringList lines; // 尺寸|单价|份数|金额 of each line; empty when refused
        // All the pictures that can't be priced share one message, with a line for each, so a
        // single string is enough here.
        QString refusal {};
        int leftOut = 0;
    };
    CMCHECK_PRINT_AS_NAME(QuoteCase)

    class QuoteFromTheTable : public testing::TestWithParam<QuoteCase> { };

    // The case changes a copy of BOOK, so an altered price can't leak into the next case. A case
    // without expected lines is taken as a refusal, and its message must then match in full.
    TEST_P(QuoteFromTheTable, PricesEveryLineFromTheTableAsItIsNow)
    {
        PictureListModel pictures;
        addPicture(pictures, "a.jpg", "2.675", true);
        PriceBook book = BOOK;
        GetParam().change(pictures, book);

        const QuoteStart start = startQuote(pictures, book);

        EXPECT_EQ(start.leftOut, GetParam().leftOut);
        if (GetParam().lines.isEmpty()) {
            EXPECT_FALSE(start.quote);
            EXPECT_EQ(start.refusal.messages, QStringList { GetParam().refusal });
            return;
        }
        ASSERT_TRUE(start.quote) << start.refusal.messages.join(u'\n').toStdString();
        QStringList lines;
        for (const QuoteLine& line : start.quote->lines)
            lines << QStringLiteral("%1|%2|%3|%4")
                         .arg(line.size, fenToText(line.unitPrice))
                         .arg(line.quantity)
                         .arg(fenToText(line.amount));
        EXPECT_EQ(lines, GetParam().lines);
        // The live figures come from the same rows and price table by a separate call. Comparing
        // them here makes a pricing rule changed in only one of the two places fail.
        const OrderFigures figures = orderFigures(pictures, book);
        EXPECT_EQ(figures.total, start.quote->total) << "the window's live total is the quote's";
        EXPECT_EQ(figures.prints, start.quote->prints);
    }

    INSTANTIATE_TEST_SUITE_P(Order, QuoteFromTheTable,
        testing::Values(QuoteCase { "a_price_changed_after_pricing_is_quoted_at_the_new_price",
                            [](PictureListModel&, PriceBook& book) { book.sizes[0].price = 3.0F; },
                            { "6寸|3.00|2|6.00" } },
            QuoteCase { "a_deleted_size_is_refused_naming_the_row",
                [](PictureListModel&, PriceBook& book) { book.sizes.removeFirst(); }, {},
                "报价单未导出，以下图片无法计价：\n第 1 行 a.jpg：冲印尺寸“6寸”不在尺寸表中" },
            QuoteCase { "a_size_typed_with_a_trailing_space_is_the_size_of_that_name",
                [](PictureListModel& pictures, PriceBook&) {
                    // setData is the call Qt views make when a cell is edited, so this stands for
                    // typing in the table. The space has to be dropped, or the name would not be
                    // found among the sizes.
                    pictures.setData(pictures.index(0, PictureColumn::SIZE_NAME), QStringLiteral("10寸 "));
                },
                { "10寸|12.00|2|24.00" } },
            QuoteCase { "a_print_size_not_in_the_table_is_refused",
                [](PictureListModel& pictures, PriceBook&) {
                    // The model accepts a print size that the table doesn't have; the refusal
                    // comes only when the quote is started.
                    pictures.setPrintSize(0, QStringLiteral("11寸"));
                },
                {}, "报价单未导出，以下图片无法计价：\n第 1 行 a.jpg：冲印尺寸“11寸”不在尺寸表中" },
            QuoteCase { "a_print_size_set_by_hand_outlives_a_new_match",
                [](PictureListModel& pictures, PriceBook&) {
                    // The order matters: the hand-set size comes first, then the matched name
                    // changes as a new match would change it. Without a hand-set size the matched
                    // name serves as the print size, as the unchanged 6寸 row shows.
                    pictures.setPrintSize(0, QStringLiteral("10寸"));
                    pictures.setCell(0, PictureColumn::SIZE_NAME, QStringLiteral("未设置此尺寸"));
                },
                { "10寸|12.00|2|24.00" } },
            QuoteCase { "a_sharp_picture_without_a_print_size_is_priced_by_area",
                [](PictureListModel& pictures, PriceBook&) { pictures.setPrintSize(0, {}); },
                // 15.24 × 10.16 cm × 100 元/m² = 1.548384 元
                { "按面积 15.24 × 10.16 厘米|1.55|2|3.10" } },
            QuoteCase { "a_72_dpi_camera_file_without_a_print_size_is_refused",
                [](PictureListModel& pictures, PriceBook&) {
                    // 211.67 cm is about 83.3 inches, and 6000 px over that is 72 ppi. Pricing
                    // such a file by area would charge for a print of more than two metres, so a
                    // print size is demanded instead.
                    pictures.setCell(0, PictureColumn::WIDTH_PX, QStringLiteral("6000"));
                    pictures.setCell(0, PictureColumn::HEIGHT_PX, QStringLiteral("4000"));
                    pictures.setCell(0, PictureColumn::WIDTH_CM, QStringLiteral("211.67"));
                    pictures.setCell(0, PictureColumn::HEIGHT_CM, QStringLiteral("141.11"));
                    pictures.setCell(0, PictureColumn::SIZE_NAME, QStringLiteral("未设置此尺寸"));
                },
                {},
                "报价单未导出，以下图片无法计价：\n第 1 行 a.jpg：没有冲印尺寸，按原尺寸只有 72 "
                "像素/英寸，低于 150，请先设置冲印尺寸" },
            QuoteCase { "a_ticked_text_file_is_left_out_and_counted",
                [](PictureListModel& pictures, PriceBook&) {
                    // This row has no pixel or centimetre values. It must not block the quote:
                    // a.jpg is still priced, and the row only raises leftOut to 1.
                    const int row = pictures.appendRow();
                    pictures.setCell(row, PictureColumn::NAME, QStringLiteral("客户要求.txt"));
                    pictures.setCell(row, PictureColumn::SIZE_NAME, QStringLiteral("未设置此尺寸"));
                    pictures.setTicked(row, true);
                },
                { "6寸|2.68|2|5.36" }, {}, 1 },
            QuoteCase { "a_price_below_half_a_fen_makes_a_zero_line",
                [](PictureListModel&, PriceBook& book) { book.sizes[0].price = 0.004F; },
                { "6寸|0.00|2|0.00" } }),
        caseName<QuoteCase>);

    // A price of 0 is not a refusal: the quote is made, and zeroLines names the pictures so that
    // the question can be put before exporting. The empty cost cell has no effect, since the price
    // comes from the table.
    TEST(OrderActions, LinesAtZeroAreNamedForTheOperatorToConfirm)
    {
        PictureListModel pictures;
        addPicture(pictures, "a.jpg", "", true);
        PriceBook book = BOOK;
        book.sizes[0].price = 0.0F;
        const QuoteStart start = startQuote(pictures, book);
        ASSERT_TRUE(start.quote);
        EXPECT_EQ(start.zeroLines, QStringList { QStringLiteral("a.jpg（6寸）") });
        EXPECT_EQ(zeroLinesQuestion(start.zeroLines),
            QStringLiteral("以下图片的金额为 0.00：\na.jpg（6寸）\n仍要导出报价单吗？"));
    }

    // Both calls use the same data folder, so the -001 in the CSV proves that the refused .txt
    // took no number. The file type therefore has to be checked before a number is taken.
    TEST(OrderActions, AQuoteFileTakesTheDaysNextNumberAndAnUnknownKindTakesNone)
    {
        QTemporaryDir data;
        QTemporaryDir output;
        PictureListModel pictures;
        addPicture(pictures, "a.jpg", "2.675", true);
        const Quote quote = *startQuote(pictures, BOOK).quote;
        QuoteFile file { { QStringLiteral("青禾影楼"), {}, {}, {} }, QStringLiteral("张三"),
            QDate(2026, 12, 14), output.filePath(QStringLiteral("q.txt")) };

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
        EXPECT_TRUE(text.contains(QStringLiteral("1,a.jpg,6寸,2.68,2,5.36"))) << text.toStdString();

        // A data folder where cmcheck.ini cannot be written keeps no number: no quote goes out.
        QFile blocker(data.filePath(QStringLiteral("not-a-folder")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        file.path = output.filePath(QStringLiteral("q2.csv"));
        // The path of a plain file is passed as the data folder, so cmcheck.ini can't be created
        // below it. The output folder is writable, which leaves the number as the only cause of
        // failure.
        const EditOutcome unnumbered = writeQuoteFile(quote, file, blocker.fileName());
        EXPECT_EQ(unnumbered.messages, QStringList({ "无法在 cmcheck.ini 里记下报价单号，报价单未导出。" }));
        EXPECT_EQ(unnumbered.kindOf(0), OutcomeKind::Failed);
        EXPECT_FALSE(QFile::exists(file.path));
    }

    // Reading the last number and storing the next must be one step across threads; otherwise two
    // exports could read the same value and both take, say, 005. The sorted result must be 001 to
    // 024 without a gap or a repeat.
    TEST(QuoteNumbers, ConcurrentExportsEachTakeTheirOwnNumber)
    {
        QTemporaryDir data;
        const QDate day(2026, 12, 14);
        constexpr int QUOTES = 24;
        std::vector<std::optional<QString>> numbers(QUOTES);
        {
            // The block ends the life of the jthreads, and their destructors join them, so all the
            // numbers are written before they are read below. Each thread writes only its own
            // element, so the vector needs no lock.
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
        // The threads finish in no fixed order. Sorting as text matches the numeric order because
        // the sequence is padded to three digits.
        taken.sort();
        QStringList expected;
        for (int i = 1; i <= QUOTES; ++i)
            expected << QStringLiteral("20261214-%1").arg(i, 3, 10, QChar(u'0'));
        EXPECT_EQ(taken, expected);
    }

    TEST(QuoteNumbers, AFailedExportGivesItsNumberBackAndAStoredSequenceAtTheBoundIsNotWrapped)
    {
        QTemporaryDir data;
        QTemporaryDir output;
        PictureListModel pictures;
        addPicture(pictures, "a.jpg", "2.675", true);
        const Quote quote = *startQuote(pictures, BOOK).quote;
        QuoteFile file { { QStringLiteral("青禾影楼"), {}, {}, {} }, {}, QDate(2026, 12, 14),
            output.filePath(QStringLiteral("folder.csv")) };
        // A folder that already has the target's name makes the write fail after the file type has
        // been accepted. The next number taken is still 001, so the failed export left no gap.
        ASSERT_TRUE(QDir(output.path()).mkdir(QStringLiteral("folder.csv")));
        const EditOutcome refused = writeQuoteFile(quote, file, data.path());
        EXPECT_EQ(refused.messages,
            QStringList({ "无法写入文件 " + file.path + "：不是普通文件（是文件夹、设备或管道）" }));
        EXPECT_EQ(takeQuoteNumber(data.path(), file.date), u"20261214-001");

        // Opening with WriteOnly empties the file, so each round starts from just these three
        // lines. The stored date equals file.date, which makes the sequence count for that day.
        // Adding 1 to 2147483647 would overflow a 32-bit int, and a negative value is no valid
        // sequence; both must give no number, not a wrapped one.
        for (const char* sequence : { "99999", "2147483647", "-5" }) {
            QFile ini(QDir(data.path()).filePath(QStringLiteral("cmcheck.ini")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QByteArray("[quote]\ndate=20261214\nsequence=") + sequence + '\n');
            ini.close();
            EXPECT_EQ(takeQuoteNumber(data.path(), file.date), std::nullopt) << sequence;
        }
    }

    TEST(OrderActions, ACopyBySizeIntoTheScannedFolderOrBelowItIsRefused)
    {
        QTemporaryDir root;
        const QDir dir(root.path());
        ASSERT_TRUE(dir.mkpath(QStringLiteral("照片/输出")));
        ASSERT_TRUE(dir.mkpath(QStringLiteral("照片2")));
        const QString scanned = dir.filePath(QStringLiteral("照片"));
        // The third path leaves through the sibling folder and comes back with .., so it points
        // inside 照片 although its text doesn't begin with that path. Comparing the paths as written
        // would miss it.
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

    // A name without an ending gets .xlsx, and the message must give the path really written, not
    // the one asked for. A list can't be written as PDF, although a quote can, so .pdf is refused
    // here just like .txt.
    TEST(OrderActions, AListFileDefaultsToXlsxRefusesPdfAndUnknownKindsAndSaysWhyAWriteFailed)
    {
        QTemporaryDir output;
        PictureListModel pictures;
        addPicture(pictures, "a.jpg", "2.675", true);

        const QString unnamed = output.filePath(QStringLiteral("清单"));
        const EditOutcome written = writeListFile(pictures, unnamed);
        EXPECT_EQ(written.messages, QStringList({ "已导出：" + unnamed + ".xlsx" }));
        EXPECT_EQ(written.kindOf(0), OutcomeKind::Done);
        QFile sheet(unnamed + ".xlsx");
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        EXPECT_TRUE(sheet.readAll().startsWith("PK")) << "an XLSX is a zip";
        // Nothing may be left under the name without an ending, or the operator would find two
        // files.
        EXPECT_FALSE(QFile::exists(unnamed));

        for (const char* name : { "清单.pdf", "清单.txt" }) {
            const QString path = output.filePath(QString::fromUtf8(name));
            const EditOutcome refusal = writeListFile(pictures, path);
            EXPECT_EQ(
                refusal.messages, QStringList({ "不支持的文件类型，请选择 .pdf、.xlsx 或 .csv 文件。" }))
                << name;
            EXPECT_EQ(refusal.kindOf(0), OutcomeKind::NothingDone) << name;
            EXPECT_FALSE(QFile::exists(path)) << name;
        }

        // The parent folder doesn't exist, so the type is accepted but the file can't be opened.
        // That makes it Failed and not NothingDone.
        const QString unwritable = output.filePath(QStringLiteral("没有的文件夹/清单.csv"));
        const EditOutcome notWritten = writeListFile(pictures, unwritable);
        // The size is asserted first because messages[0] must exist. Only the start of the message
        // is compared, which leaves the wording of the reason after the colon open.
        ASSERT_EQ(notWritten.messages.size(), 1);
        EXPECT_TRUE(notWritten.messages[0].startsWith("无法写入文件 " + unwritable + "："))
            << notWritten.messages[0].toStdString();
        EXPECT_EQ(notWritten.kindOf(0), OutcomeKind::Failed);
    }

} // namespace
} // namespace cmcheck
