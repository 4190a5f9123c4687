#include "xlsxbook.h"

#include "csvtable.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <xlsxwriter.h>

namespace cmcheck {

namespace {

    // Column widths, in characters, that a sheet gives a column at least and at most.
    constexpr int MIN_WIDTH = 6;
    constexpr int MAX_WIDTH = 80;

    bool isWide(char32_t c)
    {
        return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
            || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
            || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    }

    // A number as the sheet shows it, for its width: up to 15 significant digits.
    QString numberShown(double value) { return QString::number(value, 'g', 15); }

} // namespace

int displayWidth(const QString& text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4())
        width += isWide(c) ? 2 : 1;
    return width;
}

// The workbook is built in memory and written at save() into a temporary folder.
struct XlsxBook::Workbook {
    QTemporaryDir folder;
    QString path;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* money = nullptr;
    lxw_format* boldMoney = nullptr;

    [[nodiscard]] lxw_format* format(Style style) const
    {
        switch (style) {
        case Style::Plain:
            return nullptr;
        case Style::Bold:
            return bold;
        case Style::Money:
            return money;
        case Style::BoldMoney:
            break;
        }
        return boldMoney;
    }
};

XlsxBook::XlsxBook(const QString& sheetName)
    : m_book(std::make_unique<Workbook>())
{
    m_book->path = m_book->folder.filePath(QStringLiteral("book.xlsx"));
    m_book->book = workbook_new(QFile::encodeName(m_book->path).constData());
    if (m_book->book == nullptr)
        return;
    m_book->sheet = workbook_add_worksheet(m_book->book, sheetName.toUtf8().constData());
    m_book->bold = workbook_add_format(m_book->book);
    format_set_bold(m_book->bold);
    m_book->money = workbook_add_format(m_book->book);
    format_set_num_format(m_book->money, "0.00");
    m_book->boldMoney = workbook_add_format(m_book->book);
    format_set_bold(m_book->boldMoney);
    format_set_num_format(m_book->boldMoney, "0.00");
}

XlsxBook::~XlsxBook()
{
    if (m_book->book != nullptr)
        workbook_close(m_book->book); // not saved: only the temporary folder is written, and removed
}

void XlsxBook::widen(int column, int width)
{
    if (static_cast<std::size_t>(column) >= m_widths.size())
        m_widths.resize(static_cast<std::size_t>(column) + 1, MIN_WIDTH);
    auto& current = m_widths[static_cast<std::size_t>(column)];
    current = std::clamp(width + 2, current, MAX_WIDTH);
}

void XlsxBook::text(int row, int column, const QString& text, Style style)
{
    if (m_book->sheet == nullptr)
        return;
    worksheet_write_string(m_book->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
        text.toUtf8().constData(), m_book->format(style));
    widen(column, displayWidth(text));
}

void XlsxBook::number(int row, int column, double value, Style style)
{
    if (m_book->sheet == nullptr)
        return;
    worksheet_write_number(m_book->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value,
        m_book->format(style));
    widen(column, displayWidth(numberShown(value)));
}

void XlsxBook::formula(int row, int column, const QString& formula, double result, Style style)
{
    if (m_book->sheet == nullptr)
        return;
    worksheet_write_formula_num(m_book->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
        formula.toUtf8().constData(), m_book->format(style), result);
    widen(column, displayWidth(numberShown(result)));
}

void XlsxBook::freezeRows(int rows) { m_frozenRows = rows; }

QString XlsxBook::save(const QString& path)
{
    if (m_book->book == nullptr || m_book->sheet == nullptr)
        return QStringLiteral("libxlsxwriter");
    for (std::size_t column = 0; column < m_widths.size(); ++column)
        worksheet_set_column(m_book->sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
            m_widths[column], nullptr);
    if (m_frozenRows > 0)
        worksheet_freeze_panes(m_book->sheet, static_cast<lxw_row_t>(m_frozenRows), 0);
    const lxw_error error = workbook_close(m_book->book);
    m_book->book = nullptr;
    m_book->sheet = nullptr;
    if (error != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(error));
    QFile written(m_book->path);
    if (!written.open(QIODevice::ReadOnly))
        return written.errorString();
    return writeWholeFile(path, written.readAll());
}

QString XlsxBook::cellName(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace cmcheck
