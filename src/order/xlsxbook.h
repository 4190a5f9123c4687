#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace cmcheck {

// The width of a text in a spreadsheet's character columns: a CJK or other wide character
// counts as two.
[[nodiscard]] int displayWidth(const QString& text);

// A workbook of one sheet, written with libxlsxwriter: texts as texts, numbers as numbers,
// money with two decimals, column widths from the widest cell (libxlsxwriter has no autofit).
class XlsxBook {
public:
    enum class Style { Plain, Bold, Money, BoldMoney };

    explicit XlsxBook(const QString& sheetName);
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    void text(int row, int column, const QString& text, Style style = Style::Plain);
    void number(int row, int column, double value, Style style = Style::Plain);
    // A formula, with the value it comes to stored beside it for readers that do not calculate.
    void formula(int row, int column, const QString& formula, double result, Style style = Style::Plain);
    // Keeps the first rows in view while the rest scrolls.
    void freezeRows(int rows);

    // Writes the workbook to path, replacing the file only once it is complete. The reason it
    // failed, or an empty text.
    [[nodiscard]] QString save(const QString& path);

    // "A1"-style reference of a cell, rows and columns from 0.
    [[nodiscard]] static QString cellName(int row, int column);

private:
    void widen(int column, int width);

    struct Workbook;
    std::unique_ptr<Workbook> m_book;
    std::vector<int> m_widths;
    int m_frozenRows = 0;
};

} // namespace cmcheck
