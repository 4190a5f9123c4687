#include "listexport.h"

#include "catalogue/picturecolumns.h"
#include "catalogue/picturelistmodel.h"
#include "csvtable.h"
#include "ordermessages.h"
#include "xlsxbook.h"

#include <QRegularExpression>

#include <optional>

namespace cmcheck {

namespace {

    QStringList captions(const PictureListModel& pictures)
    {
        QStringList texts;
        for (int column = 0; column < pictures.columnCount(); ++column)
            texts << pictures.headerData(column, Qt::Horizontal).toString();
        return texts;
    }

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

    // Columns the total row sums.
    bool isSummed(int column) { return column == PictureColumn::COST || column == PictureColumn::QUANTITY; }

    QString writeXlsx(const PictureListModel& pictures, const QString& path)
    {
        XlsxBook book(QStringLiteral("图片清单"));
        const QStringList header = captions(pictures);
        for (qsizetype column = 0; column < header.size(); ++column)
            book.text(0, static_cast<int>(column), header[column], XlsxBook::Style::Bold);
        book.freezeRows(1);
        std::vector<double> sums(static_cast<std::size_t>(header.size()), 0.0);
        for (int row = 0; row < pictures.rowCount(); ++row) {
            for (int column = 0; column < header.size(); ++column) {
                const QString text = pictures.cell(row, column);
                const std::optional<double> number = isTextColumn(column) ? std::nullopt : numberIn(text);
                if (number) {
                    book.number(row + 1, column, *number);
                    sums[static_cast<std::size_t>(column)] += *number;
                } else if (!text.isEmpty()) {
                    book.text(row + 1, column, text);
                }
            }
        }
        const int totalRow = pictures.rowCount() + 1;
        book.text(totalRow, 0, OrderMessage::TOTAL, XlsxBook::Style::Bold);
        for (int column = 0; column < header.size(); ++column) {
            if (!isSummed(column))
                continue;
            const QString formula = pictures.rowCount() == 0
                ? QStringLiteral("=0")
                : QStringLiteral("=SUM(%1:%2)")
                      .arg(XlsxBook::cellName(1, column), XlsxBook::cellName(totalRow - 1, column));
            book.formula(
                totalRow, column, formula, sums[static_cast<std::size_t>(column)], XlsxBook::Style::Bold);
        }
        return book.save(path);
    }

} // namespace

QString exportList(const PictureListModel& pictures, const QString& path, SheetFormat format)
{
    switch (format) {
    case SheetFormat::Csv: {
        QList<QStringList> rows { captions(pictures) };
        for (int row = 0; row < pictures.rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < pictures.columnCount(); ++column)
                cells << pictures.cell(row, column);
            rows << cells;
        }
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
