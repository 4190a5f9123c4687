/*
 * Builds a one-sheet workbook through function pointers taken from libxlsxwriter at run time, so a
 * library that cannot be loaded shows up as an error text from save(). The constructor opens a
 * book on a file in a temporary folder; text(), number() and formula() hand cells to the library
 * and record how wide their column must be. save() applies those widths and the frozen rows,
 * closes the book, which writes the file, and passes its bytes on to the wanted path. A null sheet
 * pointer marks a workbook that takes no cells, as is the case after save().
 */
#include "xlsxbook.h"

#include "csvtable.h"
#include "measure/sharedlibrary.h"
#include "ordermessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <xlsxwriter.h>

namespace cmcheck {

namespace {

    // Column widths, in characters, that a sheet gives a column at least and at most.
    constexpr int MIN_WIDTH = 6;
    constexpr int MAX_WIDTH = 80;
    // What a cell holds at most (the workbook format's limit, in characters).
    constexpr qsizetype MAX_CELL_CHARACTERS = 32767;

    // A text longer than a cell holds, cut between characters and saying so, rather than a cell
    // the library leaves empty.
    QString cellText(const QString& text)
    {
        if (text.size() <= MAX_CELL_CHARACTERS)
            return text;
        // Room for the notice is taken off first, so text and notice together stay within 32767
        // UTF-16 units.
        qsizetype keep = MAX_CELL_CHARACTERS - OrderMessage::CELL_CUT.size();
        // A high surrogate in last place would be cut off from its low half, so it is dropped too.
        if (text[keep - 1].isHighSurrogate())
            --keep;
        return text.left(keep) + OrderMessage::CELL_CUT;
    }

    // Tests fixed ranges of code points, Hangul, CJK and fullwidth forms among them; a character
    // outside them counts as one column.
    bool isWide(char32_t c)
    {
        return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
            || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
            || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    }

    // A number as the sheet shows it, for its width: up to 15 significant digits.
    QString numberShown(double value) { return QString::number(value, 'g', 15); }

    // libxlsxwriter, loaded when the first workbook is made: it pulls in a zip and a crypto
    // library, which every start of cmcheck-cli would pay for though few runs write a sheet.
    struct Xlsx {
        // decltype takes each pointer's type from the library's own header without calling or
        // linking the function.
        decltype(&workbook_new) workbookNew = nullptr;
        decltype(&workbook_add_worksheet) addWorksheet = nullptr;
        decltype(&workbook_add_format) addFormat = nullptr;
        decltype(&workbook_close) close = nullptr;
        decltype(&format_set_bold) setBold = nullptr;
        decltype(&format_set_num_format) setNumFormat = nullptr;
        decltype(&worksheet_write_string) writeString = nullptr;
        decltype(&worksheet_write_number) writeNumber = nullptr;
        decltype(&worksheet_write_formula_num) writeFormula = nullptr;
        decltype(&worksheet_set_column) setColumn = nullptr;
        decltype(&worksheet_freeze_panes) freezePanes = nullptr;
        decltype(&lxw_strerror) errorText = nullptr;
    };

    // The library's functions, or nullptr when it cannot be loaded (a workbook then fails to save).
    const Xlsx* xlsx()
    {
        // Runs once per process, and a failure is remembered like a success: later workbooks get
        // the same nullptr without another attempt.
        static const Xlsx* const loaded = []() -> const Xlsx* {
            // Static, so the library object lives on with the pointers bound from it.
            static const SharedLibrary library
            {
#if defined(_WIN32)
                "xlsxwriter.dll", "libxlsxwriter.dll"
#elif defined(__APPLE__)
                "libxlsxwriter.dylib"
#else
                "libxlsxwriter.so.4", "libxlsxwriter.so"
#endif
            };
            static Xlsx functions;
            // The chain stops at the first name that does not bind, and a partly filled table is
            // never handed out.
            const bool bound = library.bind(functions.workbookNew, "workbook_new")
                && library.bind(functions.addWorksheet, "workbook_add_worksheet")
                && library.bind(functions.addFormat, "workbook_add_format")
                && library.bind(functions.close, "workbook_close")
                && library.bind(functions.setBold, "format_set_bold")
                && library.bind(functions.setNumFormat, "format_set_num_format")
                && library.bind(functions.writeString, "worksheet_write_string")
                && library.bind(functions.writeNumber, "worksheet_write_number")
                && library.bind(functions.writeFormula, "worksheet_write_formula_num")
                && library.bind(functions.setColumn, "worksheet_set_column")
                && library.bind(functions.freezePanes, "worksheet_freeze_panes")
                && library.bind(functions.errorText, "lxw_strerror");
            return bound ? &functions : nullptr;
        }();
        return loaded;
    }

} // namespace

int displayWidth(const QString& text)
{
    int width = 0;
    // UCS-4 turns a surrogate pair into one character, so U+20000 adds 2 in all; an "A" followed
    // by U+4E2D gives 1 + 2 = 3.
    for (const char32_t c : text.toUcs4())
        width += isWide(c) ? 2 : 1;
    return width;
}

// The workbook is built in memory and written at save() into a temporary folder.
struct XlsxBook::Workbook {
    const Xlsx* lib = xlsx();
    QTemporaryDir folder;
    QString path;
    // Non-null exactly while the book is open and still has to be closed; the sheet and formats
    // below belong to it and go with it.
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
    lxw_format* money = nullptr;
    lxw_format* boldMoney = nullptr;

    [[nodiscard]] lxw_format* format(Style style) const
    {
        switch (style) {
        case Style::Plain:
            // A null format makes the library use the cell's default look.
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
    const Xlsx* lib = m_book->lib;
    // Either early return leaves the sheet null, so later writes do nothing and save() reports the
    // failure.
    if (lib == nullptr)
        return;
    m_book->book = lib->workbookNew(QFile::encodeName(m_book->path).constData());
    if (m_book->book == nullptr)
        return;
    m_book->sheet = lib->addWorksheet(m_book->book, sheetName.toUtf8().constData());
    m_book->bold = lib->addFormat(m_book->book);
    lib->setBold(m_book->bold);
    m_book->money = lib->addFormat(m_book->book);
    lib->setNumFormat(m_book->money, "0.00");
    m_book->boldMoney = lib->addFormat(m_book->book);
    lib->setBold(m_book->boldMoney);
    lib->setNumFormat(m_book->boldMoney, "0.00");
}

XlsxBook::~XlsxBook()
{
    // save() clears the pointer after closing, so a book is never closed twice. Here m_book still
    // exists, and with it the folder the library writes into.
    if (m_book->book != nullptr)
        m_book->lib->close(m_book->book); // not saved: only the temporary folder is written, and removed
}

void XlsxBook::widen(int column, int width)
{
    // Columns skipped on the way to this one start at MIN_WIDTH.
    if (static_cast<std::size_t>(column) >= m_widths.size())
        m_widths.resize(static_cast<std::size_t>(column) + 1, MIN_WIDTH);
    auto& current = m_widths[static_cast<std::size_t>(column)];
    // Two characters of padding are added, and the current width is the lower bound, so a column
    // never narrows. From 6, a width of 3 leaves 6, a width of 10 gives 12 and a width of 100
    // gives 80.
    current = std::clamp(width + 2, current, MAX_WIDTH);
}

void XlsxBook::text(int row, int column, const QString& text, Style style)
{
    if (m_book->sheet == nullptr)
        return;
    // The cut text serves both the cell and its width, so the column is measured by what is really
    // written.
    const QString shown = cellText(text);
    m_book->lib->writeString(m_book->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
        shown.toUtf8().constData(), m_book->format(style));
    widen(column, displayWidth(shown));
}

void XlsxBook::number(int row, int column, double value, Style style)
{
    if (m_book->sheet == nullptr)
        return;
    m_book->lib->writeNumber(m_book->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
        value, m_book->format(style));
    widen(column, displayWidth(numberShown(value)));
}

void XlsxBook::formula(int row, int column, const QString& formula, double result, Style style)
{
    if (m_book->sheet == nullptr)
        return;
    m_book->lib->writeFormula(m_book->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
        formula.toUtf8().constData(), m_book->format(style), result);
    // The column is measured by the result, since the sheet shows that and not the formula's text.
    widen(column, displayWidth(numberShown(result)));
}

void XlsxBook::freezeRows(int rows) { m_frozenRows = rows; }

QString XlsxBook::save(const QString& path)
{
    // Also taken on a second save(), as the first one closes the book.
    if (m_book->book == nullptr || m_book->sheet == nullptr)
        return QStringLiteral("libxlsxwriter");
    // Widths and panes must be set before the close below, which writes the sheet out and frees
    // it.
    for (std::size_t column = 0; column < m_widths.size(); ++column)
        m_book->lib->setColumn(m_book->sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
            m_widths[column], nullptr);
    if (m_frozenRows > 0)
        m_book->lib->freezePanes(m_book->sheet, static_cast<lxw_row_t>(m_frozenRows), 0);
    const lxw_error error = m_book->lib->close(m_book->book);
    // The library frees the book even when closing fails, so both pointers are cleared before the
    // error is looked at.
    m_book->book = nullptr;
    m_book->sheet = nullptr;
    if (error != LXW_NO_ERROR)
        return QString::fromUtf8(m_book->lib->errorText(error));
    QFile written(m_book->path);
    if (!written.open(QIODevice::ReadOnly))
        return written.errorString();
    return writeWholeFile(path, written.readAll());
}

QString XlsxBook::cellName(int row, int column)
{
    QString letters;
    // Letters count from 1 with no zero digit, hence the c - 1 in both places. Column 27 starts as
    // c = 28: 27 % 26 = 1 gives B, 27 / 26 = 1 then gives A, so row 4 makes "AB5".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace cmcheck
