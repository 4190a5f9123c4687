/*
 * Lays out a finished quote as a CSV table or a workbook, and passes a PDF on to a writer
 * installed from outside. Both layouts start with quoteHeaderRows, then give the lines, the
 * subtotals by size, the total and the studio's note if there is one. The PDF writer is the only
 * shared state: installQuotePdfWriter has to run before writeQuote can produce a PDF.
 */
#include "quoteexport.h"

#include "csvtable.h"
#include "ordermessages.h"
#include "quote.h"
#include "xlsxbook.h"

namespace cmcheck {

namespace {

    // Null until a writer is installed, and null means that PDF is not available.
    QuotePdfWriter g_pdfWriter = nullptr;

    QString dateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

    QList<QStringList> quoteCsvRows(const Quote& quote)
    {
        QList<QStringList> rows = quoteHeaderRows(quote);
        // An empty list stands for a blank row between two blocks.
        rows << QStringList() << OrderMessage::LINE_CAPTIONS;
        for (const QuoteLine& line : quote.lines)
            rows << QStringList { QString::number(line.number), line.name, line.size,
                fenToText(line.unitPrice), QString::number(line.quantity), fenToText(line.amount) };
        rows << QStringList() << QStringList { OrderMessage::SUBTOTALS_TITLE }
             << OrderMessage::SUBTOTAL_CAPTIONS;
        for (const SizeSubtotal& subtotal : quote.subtotals)
            rows << QStringList { subtotal.size, QString::number(subtotal.pictures),
                QString::number(subtotal.prints), fenToText(subtotal.amount) };
        // Follows the subtotal captions, so its cells are label, pictures, prints and amount.
        rows << QStringList { OrderMessage::TOTAL, QString::number(quote.lines.size()),
            QString::number(quote.prints), fenToText(quote.total) };
        if (!quote.studio.note.isEmpty())
            rows << QStringList() << QStringList { quote.studio.note };
        return rows;
    }

    QString writeQuoteXlsx(const Quote& quote, const QString& path)
    {
        using Style = XlsxBook::Style;
        XlsxBook book(OrderMessage::QUOTE_TITLE);
        int row = 0;
        const QList<QStringList> header = quoteHeaderRows(quote);
        // The number of header rows varies, as phone and address may be missing, so every later
        // position is counted on from row.
        for (const QStringList& cells : header) {
            for (qsizetype column = 0; column < cells.size(); ++column)
                book.text(
                    row, static_cast<int>(column), cells[column], row == 0 ? Style::Bold : Style::Plain);
            ++row;
        }
        ++row;
        for (qsizetype column = 0; column < OrderMessage::LINE_CAPTIONS.size(); ++column)
            book.text(row, static_cast<int>(column), OrderMessage::LINE_CAPTIONS[column], Style::Bold);
        // Freezes everything through the captions. With phone and address present the header fills
        // rows 0 to 6, the captions are in row 8, nine rows are frozen and the first line is row
        // 9.
        book.freezeRows(++row);
        const int firstLine = row;
        for (const QuoteLine& line : quote.lines) {
            book.number(row, 0, line.number);
            book.text(row, 1, line.name);
            book.text(row, 2, line.size);
            book.number(row, 3, fenToYuan(line.unitPrice), Style::Money);
            book.number(row, 4, line.quantity);
            book.number(row, 5, fenToYuan(line.amount), Style::Money);
            ++row;
        }
        // The row just filled. Without lines this is the caption row, which is why the sum below
        // has a separate case for an empty quote.
        const int lastLine = row - 1;
        ++row;
        book.text(row++, 0, OrderMessage::SUBTOTALS_TITLE, Style::Bold);
        for (qsizetype column = 0; column < OrderMessage::SUBTOTAL_CAPTIONS.size(); ++column)
            book.text(row, static_cast<int>(column), OrderMessage::SUBTOTAL_CAPTIONS[column], Style::Bold);
        ++row;
        for (const SizeSubtotal& subtotal : quote.subtotals) {
            book.text(row, 0, subtotal.size);
            book.number(row, 1, subtotal.pictures);
            book.number(row, 2, static_cast<double>(subtotal.prints));
            book.number(row, 3, fenToYuan(subtotal.amount), Style::Money);
            ++row;
        }
        // The total sums the lines' amounts; its exact value is stored for readers that do not
        // calculate.
        book.text(row, 0, OrderMessage::TOTAL, Style::Bold);
        book.number(row, 1, static_cast<double>(quote.lines.size()), Style::Bold);
        book.number(row, 2, static_cast<double>(quote.prints), Style::Bold);
        // The lines have their amounts in column 5, while the total stands in column 3, under the
        // subtotals' amounts.
        const QString sum = quote.lines.empty()
            ? QStringLiteral("=0")
            : QStringLiteral("=SUM(%1:%2)")
                  .arg(XlsxBook::cellName(firstLine, 5), XlsxBook::cellName(lastLine, 5));
        book.formula(row, 3, sum, fenToYuan(quote.total), Style::BoldMoney);
        // Leaves one blank row before the note.
        row += 2;
        if (!quote.studio.note.isEmpty())
            book.text(row, 0, quote.studio.note);
        return book.save(path);
    }

} // namespace

QList<QStringList> quoteHeaderRows(const Quote& quote)
{
    // The studio's name keeps its row even when empty; phone and address are dropped when empty.
    QList<QStringList> rows { { OrderMessage::QUOTE_TITLE }, { quote.studio.name } };
    if (!quote.studio.phone.isEmpty())
        rows << QStringList { OrderMessage::PHONE + quote.studio.phone };
    if (!quote.studio.address.isEmpty())
        rows << QStringList { OrderMessage::ADDRESS + quote.studio.address };
    rows << QStringList { OrderMessage::CUSTOMER + quote.customer }
         << QStringList { OrderMessage::DATE + dateText(quote.date) }
         << QStringList { OrderMessage::QUOTE_NUMBER + quote.number };
    return rows;
}

QString writeQuote(const Quote& quote, const QString& path, SheetFormat format)
{
    switch (format) {
    case SheetFormat::Csv:
        return writeWholeFile(path, csvTable(quoteCsvRows(quote)));
    case SheetFormat::Xlsx:
        return writeQuoteXlsx(quote, path);
    case SheetFormat::Pdf:
        break;
    }
    // Only Pdf gets here, as the other formats have returned. A missing writer is reported as an
    // error text like any failed write.
    if (g_pdfWriter == nullptr)
        return OrderMessage::PDF_NEEDS_GRAPHICS;
    return g_pdfWriter(quote, path);
}

// Replaces any earlier writer; passing null makes canWriteQuotePdf false again.
void installQuotePdfWriter(QuotePdfWriter writer) { g_pdfWriter = writer; }

bool canWriteQuotePdf() { return g_pdfWriter != nullptr; }

} // namespace cmcheck
