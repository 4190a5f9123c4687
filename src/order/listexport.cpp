/*
 * Turns the picture list into a CSV table or an XLSX workbook. Both formats start from the same
 * captions() and exportedCells(), so they agree on columns and rounding. CSV rows are gathered in
 * memory and written in one go; the workbook is filled cell by cell while the totals of the ticked
 * rows are added up, to be stored with the formulas of the last row. The writer's text goes back
 * to the caller, empty for success.
 */
#include "listexport.h"

#include "catalogue/picturecolumns.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/quantity.h"
#include "csvtable.h"
#include "money.h"
#include "ordermessages.h"
#include "xlsxbook.h"

#include <QRegularExpression>

#include <optional>

namespace cmcheck {

namespace {

    // The list's captions, then 已选.
    QStringList captions(const PictureListModel& pictures)
    {
        QStringList texts;
        for (int column = 0; column < pictures.columnCount(); ++column)
            texts << pictures.headerData(column, Qt::Horizontal).toString();
        texts << OrderMessage::TICKED_CAPTION;
        return texts;
    }

    // A row's cells as exported: the cost rounded to the fen, then whether it is ticked.
    QStringList exportedCells(const PictureListModel& pictures, int row)
    {
        QStringList cells;
        for (int column = 0; column < pictures.columnCount(); ++column) {
            const QString text = pictures.cell(row, column);
            // Quantity 1 makes lineAmount() a plain rounding: "0.4645152" becomes 46 fen and is
            // exported as "0.46". A cost that is no number, or is out of range, keeps its text.
            const std::optional<Fen> fen = column == PictureColumn::COST ? lineAmount(text, 1) : std::nullopt;
            cells << (fen ? fenToText(*fen) : text);
        }
        cells << (pictures.isTicked(row) ? OrderMessage::TICKED_YES : OrderMessage::TICKED_NO);
        return cells;
    }

    // These columns stay text even when a cell looks like a number: a picture named "0012" would
    // otherwise turn into 12.
    bool isTextColumn(int column)
    {
        return column == PictureColumn::NAME || column == PictureColumn::PATH
            || column == PictureColumn::SIZE_NAME || column == PictureColumn::FOLDER;
    }

    // A cell's number, when the cell is a plain decimal number ("12", "-0.5", "12.70").
    std::optional<double> numberIn(const QString& text)
    {
        static const QRegularExpression PLAIN(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        if (!PLAIN.match(text).hasMatch())
            return std::nullopt;
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }

    QString writeXlsx(const PictureListModel& pictures, const QString& path)
    {
        XlsxBook book(QStringLiteral("图片清单"));
        const QStringList header = captions(pictures);
        for (qsizetype column = 0; column < header.size(); ++column)
            book.text(0, static_cast<int>(column), header[column], XlsxBook::Style::Bold);
        book.freezeRows(1);
        // The total counts the ticked rows only, each cost (rounded to the fen) times its 份数.
        int tickedRows = 0;
        qint64 tickedPrints = 0;
        Fen tickedCost = 0;
        for (int row = 0; row < pictures.rowCount(); ++row) {
            const QStringList cells = exportedCells(pictures, row);
            for (int column = 0; column < cells.size(); ++column) {
                const QString& text = cells[column];
                const std::optional<double> number
                    = isTextColumn(column) || column >= PictureColumn::COUNT ? std::nullopt : numberIn(text);
                if (number)
                    book.number(row + 1, column, *number);
                else if (!text.isEmpty())
                    book.text(row + 1, column, text);
            }
            if (!pictures.isTicked(row))
                continue;
            const int prints = quantityOfCell(pictures.cell(row, PictureColumn::QUANTITY)).value_or(1);
            ++tickedRows;
            tickedPrints += prints;
            // Rounding comes before multiplying, in line with the exported cost cell: "0.4645152"
            // times 3 adds 138 fen, not 139. A cost that is no number adds nothing.
            tickedCost += lineAmount(pictures.cell(row, PictureColumn::COST), 1).value_or(0) * prints;
        }
        // Row 0 holds the captions, so three pictures fill rows 1 to 3 and the totals go to row 4.
        const int totalRow = pictures.rowCount() + 1;
        book.text(totalRow, 0, OrderMessage::listTotal(tickedRows), XlsxBook::Style::Bold);
        // exportedCells() puts the ticks right after the model's columns, so this index holds only
        // while columnCount() equals PictureColumn::COUNT.
        const int tickColumn = PictureColumn::COUNT;
        const auto range = [totalRow](int column) {
            return QStringLiteral("%1:%2").arg(
                XlsxBook::cellName(1, column), XlsxBook::cellName(totalRow - 1, column));
        };
        // Without pictures totalRow is 1, and a range would run from row 1 back to row 0, taking
        // in the formula's own cell; hence the plain zero.
        const bool empty = pictures.rowCount() == 0;
        // The doubled minus turns TRUE and FALSE into 1 and 0, which SUMPRODUCT can multiply.
        const QString ticked
            = QStringLiteral("--(%1=\"%2\")").arg(range(tickColumn), OrderMessage::TICKED_YES);
        book.formula(totalRow, PictureColumn::COST,
            empty ? QStringLiteral("=0")
                  : QStringLiteral("=SUMPRODUCT(%1,%2,%3)")
                        .arg(ticked, range(PictureColumn::COST), range(PictureColumn::QUANTITY)),
            fenToYuan(tickedCost), XlsxBook::Style::BoldMoney);
        book.formula(totalRow, PictureColumn::QUANTITY,
            empty ? QStringLiteral("=0")
                  : QStringLiteral("=SUMPRODUCT(%1,%2)").arg(ticked, range(PictureColumn::QUANTITY)),
            static_cast<double>(tickedPrints), XlsxBook::Style::Bold);
        return book.save(path);
    }

} // namespace

QString exportList(const PictureListModel& pictures, const QString& path, SheetFormat format)
{
    switch (format) {
    case SheetFormat::Csv: {
        QList<QStringList> rows { captions(pictures) };
        for (int row = 0; row < pictures.rowCount(); ++row)
            rows << exportedCells(pictures, row);
        return writeWholeFile(path, csvTable(rows));
    }
    case SheetFormat::Xlsx:
        return writeXlsx(pictures, path);
    case SheetFormat::Pdf:
        break;
    }
    return OrderMessage::UNKNOWN_FORMAT;
}

} // namespace cmcheck
