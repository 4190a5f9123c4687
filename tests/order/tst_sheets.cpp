/*
 * Checks the quote and picture-list exports by writing real files and reading them back with other
 * programs: workbooks through a Python script using openpyxl, PDFs through pdfinfo, pdffonts and
 * pdftotext. Sample data passes through buildQuote or a PictureListModel, then writeQuote or
 * exportList puts it into a temporary folder. The readers hand back JSON or plain text, which the
 * tests compare with sums worked out by hand. The Qt application and the PDF writer have to be set
 * up before these tests run. CSV bytes and display widths are compared in memory, without a tool.
 */
#include "catalogue/picturelistmodel.h"
#include "debiantools.h"
#include "order/csvtable.h"
#include "order/listexport.h"
#include "order/quote.h"
#include "order/quoteexport.h"
#include "order/quotepdf.h"
#include "order/xlsxbook.h"
#include "qstringprinter.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    // Runs a tool of the test machine and gives what it wrote; fails the test when it is missing.
    // The system's own tools come first, since the Debian packages put openpyxl there and a
    // Python of a version manager on PATH would not see it.
    QString run(const QString& program, const QStringList& args, const QByteArray& input = {})
    {
        // Given a folder list, findExecutable looks in that list alone, so the second call is
        // needed to search PATH for a tool installed elsewhere.
        QString found = QStandardPaths::findExecutable(program, { QStringLiteral("/usr/bin") });
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(program);
        // EXPECT reports the missing tool but does not leave the function, which must return a
        // text. The caller then gets an empty output, and its own checks fail as well.
        EXPECT_FALSE(found.isEmpty())
            << program.toStdString() << " is not installed (scripts/install-deps.sh)";
        QProcess process;
        process.start(found, args);
        process.write(input);
        // Signals the end of the input. A tool that reads its standard input to the end would
        // otherwise wait until the 60 seconds below are over.
        process.closeWriteChannel();
        process.waitForFinished(60'000);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Reads a workbook back with openpyxl, as another program would: every cell of the first
    // sheet with its type and value, the stored results of formulas, the frozen cell and the
    // column widths.
    QJsonObject readWorkbook(const QString& path)
    {
        // The file is loaded twice because openpyxl does not calculate: the plain load gives a
        // formula's text, the data_only load the result saved beside it. "value" is turned into a
        // text for each cell, while "stored" keeps its JSON type, so numbers are compared through
        // "stored". Empty cells are left out. json.dumps escapes Chinese characters by default, so
        // the output does not depend on the locale's encoding.
        const QByteArray script = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
formulas = openpyxl.load_workbook(sys.argv[1]).active
values = openpyxl.load_workbook(sys.argv[1], data_only=True).active
cells = {}
for row in formulas.iter_rows():
    for cell in row:
        if cell.value is None:
            continue
        cells[cell.coordinate] = {"type": type(cell.value).__name__, "value": str(cell.value),
                                  "stored": values[cell.coordinate].value}
widths = {get_column_letter(i): formulas.column_dimensions[get_column_letter(i)].width
          for i in range(1, formulas.max_column + 1)}
print(json.dumps({"cells": cells, "freeze": formulas.freeze_panes, "widths": widths}))
)";
        // With -c, sys.argv[0] is "-c" itself, so the path arrives as sys.argv[1].
        const QString output
            = run(QStringLiteral("python3"), { QStringLiteral("-c"), QString::fromUtf8(script), path });
        // Output that is not valid JSON gives an empty object, so the caller's comparisons fail
        // instead of crashing.
        return QJsonDocument::fromJson(output.toUtf8()).object();
    }

    QJsonObject cellOf(const QJsonObject& book, const char* name)
    {
        // A cell that is not in the workbook gives an empty object, whose values read as an empty
        // text or 0. A test that expects 0 or an empty text would therefore not notice a missing
        // cell.
        return book.value(u"cells").toObject().value(QString::fromLatin1(name)).toObject();
    }

    OrderItem item(int n, const char* size, const char* price, const char* quantity = "1")
    {
        // The number is padded to three digits, so 1 gives 婚纱照_001.jpg and 200 gives 婚纱照_200.jpg.
        // The second field, the file's path, stays empty because a quote is built from the texts
        // alone.
        return { QStringLiteral("婚纱照_%1.jpg").arg(n, 3, 10, QChar(u'0')), {}, QString::fromUtf8(size),
            QStringLiteral("15.24"), QStringLiteral("10.16"), QString::fromUtf8(price),
            QString::fromUtf8(quantity) };
    }

    Quote sampleQuote(int lines)
    {
        std::vector<OrderItem> items;
        // Every third line has no matching size and the others are 6寸, so one quote holds both
        // kinds. Three lines give two of 6寸 and one unmatched; 200 lines give 134 and 66. The
        // expected totals in the tests depend on this pattern.
        for (int n = 1; n <= lines; ++n)
            items.push_back(
                n % 3 == 0 ? item(n, "未设置此尺寸", "0.4645152", "3") : item(n, "6寸", "2.675", "2"));
        Quote quote = buildQuote(items).quote;
        // The studio, customer, date and number are filled in after buildQuote, which is given
        // only the picture lines.
        quote.studio = { QStringLiteral("青禾影楼"), QStringLiteral("0571-88886666"),
            QStringLiteral("杭州市西湖路 1 号"), QStringLiteral("报价七日内有效") };
        quote.customer = QStringLiteral("张三");
        quote.date = QDate(2026, 12, 14);
        quote.number = QStringLiteral("20261214-001");
        return quote;
    }

    class Sheets : public testing::Test {
    protected:
        static void SetUpTestSuite()
        {
            // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so
            // both are static like the application itself. The null entry ends the argument array,
            // as in main.
            static int argc = 1;
            static char name[] = "tst_sheets";
            static char* argv[] = { name, nullptr };
            static QGuiApplication app(argc, argv); // QPdfWriter needs it for fonts
            // Must come before the first writeQuote with SheetFormat::Pdf; the PDF tests below
            // rely on it.
            installQuotePdfWriter(writeQuotePdf);
        }
        // GoogleTest builds a new fixture for each test, so two tests can both write quote.pdf
        // without meeting, and the folder is removed with the fixture.
        QTemporaryDir m_dir;
    };

    TEST_F(Sheets, QuoteXlsxHoldsNumbersAsNumbersAndTheTotalWithItsStoredResult)
    {
        CMCHECK_SKIP_WITHOUT_DEBIAN_TOOLS();
        const Quote quote = sampleQuote(3);
        const QString path = m_dir.filePath(QStringLiteral("quote.xlsx"));
        // An empty text means the file was written; otherwise the test stops here, as there would
        // be nothing to read back.
        ASSERT_EQ(writeQuote(quote, path, SheetFormat::Xlsx), QString());

        const QJsonObject book = readWorkbook(path);
        // Header rows: title, studio, phone, address, customer, date, number; a gap; captions at row 9.
        EXPECT_EQ(cellOf(book, "A2").value(u"value").toString(), u"青禾影楼");
        EXPECT_EQ(cellOf(book, "A5").value(u"value").toString(), u"客户：张三");
        EXPECT_EQ(cellOf(book, "A7").value(u"value").toString(), u"报价单号：20261214-001");
        EXPECT_EQ(cellOf(book, "F9").value(u"value").toString(), u"金额");
        // Freezing at A10 keeps rows 1 to 9 in view, captions included, and no column. The first
        // picture line is row 10.
        EXPECT_EQ(book.value(u"freeze").toString(), u"A10");
        EXPECT_EQ(cellOf(book, "A10").value(u"type").toString(), u"int");
        EXPECT_EQ(cellOf(book, "B10").value(u"value").toString(), u"婚纱照_001.jpg");
        EXPECT_EQ(cellOf(book, "D10").value(u"type").toString(), u"float");
        // The unit price is rounded before it is multiplied: 2.675 becomes 2.68, and two prints
        // cost 5.36. Multiplying first would give 5.35, which would not agree with the printed
        // price.
        EXPECT_DOUBLE_EQ(cellOf(book, "D10").value(u"stored").toDouble(), 2.68);
        EXPECT_DOUBLE_EQ(cellOf(book, "F10").value(u"stored").toDouble(), 5.36); // the printed 2.68 × 2
        // Row 12 is the third line, whose size was not matched, so the sheet shows its
        // measurements in place of a size name.
        EXPECT_EQ(cellOf(book, "C12").value(u"value").toString(), u"15.24 × 10.16 厘米");
        // Subtotals after a gap and their title, then the total.
        EXPECT_EQ(cellOf(book, "E10").value(u"type").toString(), u"int");
        EXPECT_EQ(cellOf(book, "E10").value(u"stored").toInt(), 2);
        // Prints are counted per size and in all: 2 + 2 of 6寸, 3 of the unmatched picture.
        EXPECT_EQ(cellOf(book, "A16").value(u"value").toString(), u"6寸");
        EXPECT_EQ(cellOf(book, "C16").value(u"stored").toInt(), 4);
        EXPECT_EQ(cellOf(book, "C17").value(u"stored").toInt(), 3);
        EXPECT_EQ(cellOf(book, "C18").value(u"stored").toInt(), 7);
        EXPECT_EQ(cellOf(book, "A18").value(u"value").toString(), u"合计");
        // The range covers just the three picture lines: 5.36 + 5.36 + 1.38 = 12.10. The result is
        // checked apart from the formula, because a reader that does not calculate sees nothing
        // but the stored number.
        EXPECT_EQ(cellOf(book, "D18").value(u"value").toString(), u"=SUM(F10:F12)");
        EXPECT_DOUBLE_EQ(cellOf(book, "D18").value(u"stored").toDouble(), 12.10);
        EXPECT_EQ(cellOf(book, "A20").value(u"value").toString(), u"报价七日内有效");
    }

    TEST_F(Sheets, ListXlsxKeepsNamesAsTextsSumsTheTickedOrderAndSizesColumnsByTheirText)
    {
        CMCHECK_SKIP_WITHOUT_DEBIAN_TOOLS();
        PictureListModel pictures;
        const int row = pictures.appendRow();
        // A name made of digits must come back as a text, as must the size name "10" below, while
        // "3000" in a pixel column becomes a number. The column decides the type, not the look of
        // the text.
        pictures.setCell(row, PictureColumn::NAME, QStringLiteral("123"));
        pictures.setCell(row, PictureColumn::WIDTH_PX, QStringLiteral("3000"));
        pictures.setCell(row, PictureColumn::WIDTH_CM, QStringLiteral("25.4"));
        pictures.setCell(row, PictureColumn::PATH, QStringLiteral("/照片/一个很长的文件夹名字/123"));
        pictures.setCell(row, PictureColumn::SIZE_NAME, QStringLiteral("10"));
        pictures.setCell(row, PictureColumn::COST, QStringLiteral("12.5"));
        pictures.setCell(row, PictureColumn::QUANTITY, QStringLiteral("2"));
        pictures.setTicked(row, true);
        const int second = pictures.appendRow();
        // This row stays unticked, so the totals have a row to leave out.
        pictures.setCell(second, PictureColumn::COST, QStringLiteral("0.25"));
        const QString path = m_dir.filePath(QStringLiteral("list.xlsx"));
        ASSERT_EQ(exportList(pictures, path, SheetFormat::Xlsx), QString());

        const QJsonObject book = readWorkbook(path);
        EXPECT_EQ(book.value(u"freeze").toString(), u"A2");
        EXPECT_EQ(cellOf(book, "A1").value(u"value").toString(), u"图片名称");
        EXPECT_EQ(cellOf(book, "A2").value(u"type").toString(), u"str");
        EXPECT_EQ(cellOf(book, "B2").value(u"type").toString(), u"int");
        EXPECT_EQ(cellOf(book, "D2").value(u"type").toString(), u"float");
        EXPECT_EQ(cellOf(book, "K2").value(u"type").toString(), u"str");
        // The total counts the ticked rows only, each cost times its 份数.
        EXPECT_EQ(cellOf(book, "A4").value(u"value").toString(), u"合计（已选 1 张，成本 × 份数）");
        EXPECT_EQ(cellOf(book, "T1").value(u"value").toString(), u"已选");
        EXPECT_EQ(cellOf(book, "T2").value(u"value").toString(), u"是");
        // The double minus turns the comparison's TRUE and FALSE into 1 and 0, so an unticked row
        // adds nothing: 1 × 12.5 × 2 + 0 = 25. The ranges stop at row 3, above the total's own row
        // 4.
        EXPECT_EQ(
            cellOf(book, "L4").value(u"value").toString(), u"=SUMPRODUCT(--(T2:T3=\"是\"),L2:L3,Q2:Q3)");
        EXPECT_DOUBLE_EQ(cellOf(book, "L4").value(u"stored").toDouble(), 25.0);
        EXPECT_EQ(cellOf(book, "Q4").value(u"value").toString(), u"=SUMPRODUCT(--(T2:T3=\"是\"),Q2:Q3)");
        EXPECT_DOUBLE_EQ(cellOf(book, "Q4").value(u"stored").toDouble(), 2.0);
        // The path has 11 CJK characters and 6 others: at least 28 columns wide.
        EXPECT_GE(book.value(u"widths").toObject().value(u"J").toDouble(), 28.0);
    }

    TEST_F(Sheets, QuotePdfReadsBackWithItsTextsTotalAndPageNumbersOnEveryPage)
    {
        CMCHECK_SKIP_WITHOUT_DEBIAN_TOOLS();
        // 200 lines are enough to fill more than four pages, which the checks of repeated headers
        // and page numbers need.
        const Quote quote = sampleQuote(200);
        const QString path = m_dir.filePath(QStringLiteral("quote.pdf"));
        ASSERT_EQ(writeQuote(quote, path, SheetFormat::Pdf), QString());

        const QString info = run(QStringLiteral("pdfinfo"), { path });
        const QRegularExpressionMatch pagesLine
            = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        ASSERT_TRUE(pagesLine.hasMatch()) << info.toStdString();
        const int pages = pagesLine.captured(1).toInt();
        EXPECT_GT(pages, 4);
        EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
        EXPECT_TRUE(run(QStringLiteral("pdffonts"), { path }).contains(QStringLiteral(" yes ")))
            << "font embedded";

        // pdftotext drops the narrow spaces between Chinese and figures: compare without spaces.
        QString text
            = run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
        text.remove(u' ');
        // pdftotext ends each page with a form feed, so the split leaves an empty part after the
        // last page, and SkipEmptyParts drops it. The size check that follows also guards the
        // indexing in the loop.
        const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(pageTexts.size(), pages);
        for (int page = 1; page <= pages; ++page) {
            const QString& shown = pageTexts[page - 1];
            EXPECT_TRUE(shown.contains(QStringLiteral("第%1页/共%2页").arg(page).arg(pages))) << page;
            EXPECT_TRUE(shown.contains(QStringLiteral("报价七日内有效"))) << page;
            // The last page is left out because it may hold the closing sums without any table
            // lines.
            if (page < pages) {
                EXPECT_TRUE(shown.contains(QStringLiteral("图片名称")))
                    << "the table header on page " << page;
            }
        }
        EXPECT_TRUE(pageTexts.first().contains(QStringLiteral("青禾影楼")));
        EXPECT_TRUE(pageTexts.first().contains(QStringLiteral("客户：张三")));
        EXPECT_TRUE(text.contains(QStringLiteral("婚纱照_200.jpg")));
        EXPECT_TRUE(text.contains(QStringLiteral("15.24×10.16厘米")));
        // 134 lines of 6寸 at 2.68 × 2 and 66 of three area-priced prints at 0.46: 809.32 元.
        EXPECT_EQ(fenToText(quote.total), u"809.32");
        EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("合计"))) << pageTexts.last().toStdString();
        EXPECT_TRUE(pageTexts.last().contains(QStringLiteral("809.32元"))) << pageTexts.last().toStdString();
    }

    TEST_F(Sheets, QuotePdfHeaderLinesWrapWithinThePageAndLongOnesAreCut)
    {
        CMCHECK_SKIP_WITHOUT_DEBIAN_TOOLS();
        Quote quote = sampleQuote(3);
        // Only spaces are removed from the extracted text, not line breaks, so 青禾影楼二店 is found
        // below only if both parts stand on one line.
        quote.studio.name = QStringLiteral("青禾影楼\n二店");
        // Twelve repeats of ten characters, then 终点, which stands nowhere else: finding it proves
        // that the end of the address was printed.
        quote.studio.address = QStringLiteral("杭州市西湖区文三路 ").repeated(12) + QStringLiteral("终点");
        // The closing 尾 is the mark here, after 40,000 characters. Its absence shows the cut, and
        // the single page shows that the customer line did not push the table onto others.
        quote.customer = QStringLiteral("张").repeated(40000) + QStringLiteral("尾");
        const QString path = m_dir.filePath(QStringLiteral("quote.pdf"));
        ASSERT_EQ(writeQuote(quote, path, SheetFormat::Pdf), QString());

        QString text = run(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
        text.remove(u' ');
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), 1) << "three lines still fit one page";
        const QString& page = pages.first();
        EXPECT_TRUE(page.contains(QStringLiteral("青禾影楼二店"))) << "a line break is a space";
        EXPECT_TRUE(page.contains(QStringLiteral("终点"))) << "a long address wraps, whole";
        EXPECT_FALSE(page.contains(QStringLiteral("尾"))) << "40,000 characters are cut";
        EXPECT_TRUE(page.contains(QStringLiteral("婚纱照_003.jpg")));
        EXPECT_TRUE(page.contains(QStringLiteral("报价七日内有效")));
    }

    TEST_F(Sheets, CsvHasABomQuotesFieldsAndNeutralisesFormulas)
    {
        // Covers the four openings =, +, - and @ and a leading tab, and both reasons for quoting,
        // a comma and a quotation mark.
        const QByteArray bytes = csvTable(
            { { QStringLiteral("名称"), QStringLiteral("=1+2"), QStringLiteral("-3"), QStringLiteral("a,b") },
                { QStringLiteral("+x"), QStringLiteral("@y"), QStringLiteral("say \"hi\""),
                    QStringLiteral("\tz") } });
        // The expected bytes start with the UTF-8 mark EF BB BF. An apostrophe goes before a field
        // that could be taken for a formula, even the plain number -3. Inner quotation marks are
        // doubled, and each row, the last included, ends with CR LF.
        EXPECT_EQ(bytes,
            QByteArray("\xEF\xBB\xBF"
                       "\xE5\x90\x8D\xE7\xA7\xB0,'=1+2,'-3,\"a,b\"\r\n"
                       "'+x,'@y,\"say \"\"hi\"\"\",'\tz\r\n"));
    }

    TEST(DisplayWidth, CountsCjkCharactersAsTwo)
    {
        // Latin letters count one each, so 婚纱照.jpg is 3 × 2 + 4 = 10. Full-width digits count two,
        // although they are not Chinese characters.
        EXPECT_EQ(displayWidth(QStringLiteral("abc")), 3);
        EXPECT_EQ(displayWidth(QStringLiteral("婚纱照.jpg")), 10);
        EXPECT_EQ(displayWidth(QStringLiteral("１２")), 4);
    }

} // namespace
} // namespace cmcheck
