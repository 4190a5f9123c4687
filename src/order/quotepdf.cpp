/*
 * Lays a quote out on A4 pages and writes it as a PDF. writeQuotePdf sets up a writer over a
 * memory buffer and gives it to QuotePainter, which flattens the quote into a list of rows and
 * fixes the page breaks before anything is drawn, since each footer shows the number of pages.
 * Painting then follows those breaks without checking for room again. The heights are worked out
 * once for the breaks and once for the drawing, so a change to a row, caption, title or header
 * height must be made in both.
 */
#include "quotepdf.h"

#include "csvtable.h"
#include "ordermessages.h"
#include "quote.h"
#include "quoteexport.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace cmcheck {

namespace {

    constexpr int RESOLUTION = 300; // device units per inch
    constexpr double MARGIN_MM = 15.0;
    constexpr double ROW_MM = 7.0;
    constexpr double HEADER_LINE_MM = 6.5;
    constexpr double FOOTER_MM = 14.0;
    // A header line (studio, address, customer …) wraps to at most this many lines; the rest is
    // cut with an ellipsis.
    constexpr int HEADER_WRAPS = 3;

    // An inch is 25.4 mm, so mm(25.4) is 300 units and the 15 mm margin is about 177.
    double mm(double millimetres) { return millimetres * RESOLUTION / 25.4; }

    // Column widths in mm (together the width inside the margins) and which are figures.
    constexpr std::array<double, 6> LINE_WIDTHS { 13, 69, 38, 20, 15, 25 };
    constexpr std::array<bool, 6> LINE_FIGURES { true, false, false, true, true, true };
    // 82 + 30 + 30 + 38 is 180 mm, as the six line columns add up to: A4's 210 mm less two margins
    // of 15. The total row uses these columns too.
    constexpr std::array<double, 4> SUBTOTAL_WIDTHS { 82, 30, 30, 38 };
    constexpr std::array<bool, 4> SUBTOTAL_FIGURES { false, true, true, true };

    // One row of a table on a page, in the order they are laid out.
    enum class RowKind { Line, SubtotalTitle, Subtotal, Total };
    struct Row {
        RowKind kind;
        QStringList cells;
    };

    QFont sheetFont(double points, bool bold = false)
    {
        QFont font;
        // A CJK family where one is installed; Qt falls back to another for any missing glyph.
        font.setFamilies({ QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("SimSun"), QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC") });
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    // Holds references to the quote and the writer, so both must outlive it. The constructor
    // already measures text and page height, so the writer's resolution and page layout must be
    // set before one is made.
    class QuotePainter {
    public:
        QuotePainter(const Quote& quote, QPdfWriter& writer)
            : m_quote(quote)
            , m_writer(writer)
        {
            // The two extra rows are the subtotal title and the total, which are there even for a
            // quote without lines.
            m_rows.reserve(quote.lines.size() + quote.subtotals.size() + 2);
            for (const QuoteLine& line : quote.lines)
                m_rows.push_back({ RowKind::Line,
                    { QString::number(line.number), line.name, line.size, fenToText(line.unitPrice),
                        QString::number(line.quantity), fenToText(line.amount) } });
            m_rows.push_back({ RowKind::SubtotalTitle, { OrderMessage::SUBTOTALS_TITLE } });
            for (const SizeSubtotal& subtotal : quote.subtotals)
                m_rows.push_back({ RowKind::Subtotal,
                    { subtotal.size, QString::number(subtotal.pictures), QString::number(subtotal.prints),
                        fenToText(subtotal.amount) } });
            m_rows.push_back({ RowKind::Total,
                { OrderMessage::TOTAL, QString::number(quote.lines.size()), QString::number(quote.prints),
                    fenToText(quote.total) + u' ' + OrderMessage::YUAN } });
            // Needs the complete row list, as the breaks are indexes into it.
            paginate();
        }

        // False when the painter cannot start on the writer or cannot finish.
        bool paint()
        {
            QPainter painter;
            if (!painter.begin(&m_writer))
                return false;
            m_painter = &painter;
            const int pages = static_cast<int>(m_pageStarts.size());
            for (int page = 0; page < pages; ++page) {
                // The writer already stands on its first page once painting begins, so a new page
                // is asked for only from the second on.
                if (page > 0)
                    m_writer.newPage();
                double y = page == 0 ? paintHeader() : mm(MARGIN_MM);
                const std::size_t end
                    = page + 1 < pages ? m_pageStarts[static_cast<std::size_t>(page) + 1] : m_rows.size();
                // Total has no caption row, so as a starting value it makes the first line or
                // subtotal of the page draw its caption.
                RowKind captioned = RowKind::Total; // the kind whose caption row was drawn last
                for (std::size_t i = m_pageStarts[static_cast<std::size_t>(page)]; i < end; ++i) {
                    const Row& row = m_rows[i];
                    // The same condition as caption in paginate, which reserved a row's height for
                    // it. If the two differ, rows run into the footer or leave a gap.
                    if (row.kind == RowKind::Line
                        && (i == m_pageStarts[static_cast<std::size_t>(page)]
                            || captioned != RowKind::Line)) {
                        y = paintCells(y, OrderMessage::LINE_CAPTIONS, LINE_WIDTHS, LINE_FIGURES, true);
                        captioned = RowKind::Line;
                    }
                    if (row.kind == RowKind::Subtotal
                        && (i == m_pageStarts[static_cast<std::size_t>(page)]
                            || captioned != RowKind::Subtotal)) {
                        y = paintCells(
                            y, OrderMessage::SUBTOTAL_CAPTIONS, SUBTOTAL_WIDTHS, SUBTOTAL_FIGURES, true);
                        captioned = RowKind::Subtotal;
                    }
                    switch (row.kind) {
                    case RowKind::Line:
                        y = paintCells(y, row.cells, LINE_WIDTHS, LINE_FIGURES, false);
                        break;
                    case RowKind::SubtotalTitle:
                        // Half a row of space and one row of title make the 1.5 rows that paginate
                        // counts for it.
                        y = paintTitle(y + mm(ROW_MM) / 2, row.cells.first());
                        break;
                    case RowKind::Subtotal:
                        y = paintCells(y, row.cells, SUBTOTAL_WIDTHS, SUBTOTAL_FIGURES, false);
                        break;
                    case RowKind::Total:
                        y = paintCells(y, row.cells, SUBTOTAL_WIDTHS, SUBTOTAL_FIGURES, true);
                        break;
                    }
                }
                paintFooter(page + 1, pages);
            }
            // The painter is local to this call, so the pointer must not outlast it.
            m_painter = nullptr;
            return painter.end();
        }

    private:
        // The page layout is set with zero margins, so the writer's height and width are those of
        // the whole sheet and the margins are taken off here.
        [[nodiscard]] double pageHeight() const { return m_writer.height(); }
        [[nodiscard]] double contentWidth() const { return m_writer.width() - 2 * mm(MARGIN_MM); }
        // One line of the header as the page shows it: on one line, its line breaks and tabs as
        // spaces, or wrapped within the page's width.
        struct HeaderLine {
            QString text;
            QFont font;
            double height = 0.0;
        };

        [[nodiscard]] std::vector<HeaderLine> headerLines() const
        {
            std::vector<HeaderLine> lines;
            const QList<QStringList> header = quoteHeaderRows(m_quote);
            // Row 0 is skipped, and paintHeader draws the title itself. Row 1 is set larger and
            // bold. Each row must hold at least one cell for first().
            for (qsizetype i = 1; i < header.size(); ++i) {
                HeaderLine line { header[i].first(), sheetFont(i == 1 ? 13 : 10.5, i == 1), 0.0 };
                for (QChar& c : line.text) {
                    if (c == u'\n' || c == u'\r' || c == u'\t')
                        c = u' ';
                }
                const QFontMetricsF metrics(line.font, &m_writer);
                const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
                const QRectF room(0, 0, contentWidth(), metrics.lineSpacing() * HEADER_WRAPS);
                // Measured in a box of almost unlimited height to learn what the full text would
                // take; the one unit of slack absorbs rounding. A text that is too tall is cut to
                // three line widths less four average characters, which leaves some room for line
                // ends that word wrapping does not fill.
                if (metrics.boundingRect(QRectF(0, 0, contentWidth(), 1e9), flags, line.text).height()
                    > room.height() + 1)
                    line.text = metrics.elidedText(line.text, Qt::ElideRight,
                        contentWidth() * HEADER_WRAPS - metrics.averageCharWidth() * 4);
                // A short line still takes 6.5 mm; a wrapped one takes its measured height and 1.5
                // mm of air.
                line.height = std::max(
                    mm(HEADER_LINE_MM), metrics.boundingRect(room, flags, line.text).height() + mm(1.5));
                lines.push_back(std::move(line));
            }
            return lines;
        }

        // The 14 mm and 4 mm are the steps paintHeader takes after the title and after the last
        // line; they must stay equal.
        [[nodiscard]] double headerHeight() const
        {
            double height = mm(14.0) + mm(4.0);
            for (const HeaderLine& line : headerLines())
                height += line.height;
            return height;
        }
        // The lowest point a row may reach: on A4, 297 − 15 − 14 = 268 mm from the top edge.
        [[nodiscard]] double bottom() const { return pageHeight() - mm(MARGIN_MM) - mm(FOOTER_MM); }

        // Where each page starts in m_rows: as many rows as fit, each page that starts a table's
        // rows with its caption row again; the subtotal title is not left alone at a page's end.
        void paginate()
        {
            double y = mm(MARGIN_MM) + headerHeight();
            m_pageStarts = { 0 };
            RowKind captioned = RowKind::Total;
            for (std::size_t i = 0; i < m_rows.size(); ++i) {
                const RowKind kind = m_rows[i].kind;
                // The first row of a page is placed whether it fits or not. Without this, a row
                // too tall for a page would be sent on to a new page forever.
                const bool startsPage = i == m_pageStarts.back();
                // The title needs room for itself (1.5 rows), the caption below it and a first
                // subtotal, 24.5 mm in all, though it moves y by only 1.5 rows.
                double needed = kind == RowKind::SubtotalTitle ? mm(ROW_MM) * 3.5 : mm(ROW_MM);
                const bool caption = (kind == RowKind::Line || kind == RowKind::Subtotal)
                    && (startsPage || captioned != kind);
                if (caption)
                    needed += mm(ROW_MM);
                // A later page has 268 − 15 = 253 mm, enough for 36 rows of 7 mm: a caption and 35
                // lines. Stepping i back cannot pass below zero, because a row that does not start
                // its page has an index of at least 1.
                if (!startsPage && y + needed > bottom()) {
                    m_pageStarts.push_back(i);
                    y = mm(MARGIN_MM);
                    --i; // lay the row out again at the top of the new page
                    continue;
                }
                if (caption)
                    captioned = kind;
                y += kind == RowKind::SubtotalTitle ? mm(ROW_MM) * 1.5 : needed;
            }
        }

        // Returns where the first row goes, which must be the y that paginate starts from.
        double paintHeader()
        {
            QPainter& p = *m_painter;
            const double left = mm(MARGIN_MM);
            double y = mm(MARGIN_MM);
            p.setFont(sheetFont(18, true));
            p.drawText(QRectF(left, y, contentWidth(), mm(10.0)), Qt::AlignHCenter | Qt::AlignVCenter,
                OrderMessage::QUOTE_TITLE);
            y += mm(14.0);
            for (const HeaderLine& line : headerLines()) {
                p.setFont(line.font);
                // The wrap flags are those headerLines measured with, so the text breaks the same
                // way and fits line.height.
                p.drawText(QRectF(left, y, contentWidth(), line.height),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextWrapAnywhere, line.text);
                y += line.height;
            }
            return y + mm(4.0);
        }

        double paintTitle(double y, const QString& title)
        {
            m_painter->setFont(sheetFont(11, true));
            m_painter->drawText(QRectF(mm(MARGIN_MM), y, contentWidth(), mm(ROW_MM)),
                Qt::AlignLeft | Qt::AlignVCenter, title);
            return y + mm(ROW_MM);
        }

        // Draws one table row and returns the y of the next. Bold also puts the grey band behind
        // the row, which marks captions and the total. widths and figures must be equally long, as
        // one index reads both.
        double paintCells(double y, const QStringList& cells, std::span<const double> widths,
            std::span<const bool> figures, bool bold)
        {
            QPainter& p = *m_painter;
            const QFont font = sheetFont(9.5, bold);
            p.setFont(font);
            const QFontMetricsF metrics(font, &m_writer);
            double x = mm(MARGIN_MM);
            const double padding = mm(1.5);
            // Filled before the texts, which would otherwise be covered.
            if (bold)
                p.fillRect(QRectF(x, y, contentWidth(), mm(ROW_MM)), QColor(235, 235, 235));
            // The widths decide how many columns are drawn: a missing cell is left blank and a
            // surplus one is not drawn.
            for (std::size_t column = 0; column < widths.size(); ++column) {
                const double width = mm(widths[column]);
                const QString text = static_cast<qsizetype>(column) < cells.size()
                    ? cells[static_cast<qsizetype>(column)]
                    : QString();
                const QRectF box(x + padding, y, width - 2 * padding, mm(ROW_MM));
                QTextOption alignment((figures[column] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
                alignment.setWrapMode(QTextOption::NoWrap);
                // Cut in the middle, so a long name keeps its beginning and its end, and a cell
                // stays one row high as paginate assumes.
                p.drawText(box, metrics.elidedText(text, Qt::ElideMiddle, box.width()), alignment);
                x += width;
            }
            p.setPen(QPen(QColor(160, 160, 160), mm(0.2)));
            p.drawLine(QPointF(mm(MARGIN_MM), y + mm(ROW_MM)),
                QPointF(mm(MARGIN_MM) + contentWidth(), y + mm(ROW_MM)));
            // Texts are drawn with the pen, so without this the rows that follow would be grey.
            p.setPen(Qt::black);
            return y + mm(ROW_MM);
        }

        void paintFooter(int page, int pages)
        {
            QPainter& p = *m_painter;
            // Starts 3 mm below the last row's limit; with two lines of 5.5 mm that fills the 14
            // mm of FOOTER_MM exactly.
            const double top = pageHeight() - mm(MARGIN_MM) - mm(FOOTER_MM) + mm(3.0);
            p.setFont(sheetFont(9));
            if (!m_quote.studio.note.isEmpty())
                p.drawText(QRectF(mm(MARGIN_MM), top, contentWidth(), mm(5.5)),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(p.font(), &m_writer)
                        .elidedText(m_quote.studio.note, Qt::ElideRight, contentWidth()));
            // Placed below the note's line even when there is no note, so the page number keeps
            // its height.
            p.drawText(QRectF(mm(MARGIN_MM), top + mm(5.5), contentWidth(), mm(5.5)),
                Qt::AlignHCenter | Qt::AlignVCenter, OrderMessage::pageOf(page, pages));
        }

        const Quote& m_quote;
        QPdfWriter& m_writer;
        std::vector<Row> m_rows;
        // Index in m_rows of each page's first row, ascending from 0; its size is the number of
        // pages.
        std::vector<std::size_t> m_pageStarts;
        // Set only while paint runs; the paint helpers use it without a check.
        QPainter* m_painter = nullptr;
    };

} // namespace

QString writeQuotePdf(const Quote& quote, const QString& path)
{
    // The PDF is built in memory first, so a failed painting returns before path is touched.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer's bytes are read for the file.
        QPdfWriter writer(&bytes);
        writer.setResolution(RESOLUTION);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setTitle(OrderMessage::QUOTE_TITLE + u' ' + quote.number);
        writer.setCreator(QStringLiteral("cmcheck"));
        QuotePainter painter(quote, writer);
        if (!painter.paint())
            return QStringLiteral("PDF");
    }
    return writeWholeFile(path, bytes.data());
}

} // namespace cmcheck
