/*
 * A read-only table in the style of a report list that also tells the thumbnail loader which
 * pictures are in view. Scrolling, resizing, showing and model changes all call
 * scheduleRowsInView, whose timer gathers them into one run of loadRowsInView. That run needs a
 * loader, a path column and loading switched on, which may be set in any order, since each setter
 * schedules again. Column widths are kept apart from the header and applied anew when the model or
 * the size changes.
 */
#include "reportlist.h"

#include "celltipdelegate.h"
#include "preview/thumbnailloader.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace cmcheck {

ReportList::ReportList(QWidget* parent)
    : QTableView(parent)
    , m_tips(new CellTipDelegate(this))
    , m_rowsInView(new QTimer(this))
{
    // With an interval of 0 the timer fires once control is back in the event loop, so a burst of
    // changes leads to one request.
    m_rowsInView->setSingleShot(true);
    m_rowsInView->setInterval(0);
    connect(m_rowsInView, &QTimer::timeout, this, &ReportList::loadRowsInView);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportList::scheduleRowsInView);
    setItemDelegate(m_tips);
    // The sunken 2-pixel border of a classic report list, which the cell editor's placement
    // arithmetic allows for.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    // Tab moves on to the next widget instead of from cell to cell.
    setTabKeyNavigation(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    // Left alone, the last section would stretch a width-0 column into view.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ReportList::setColumnWidths(std::vector<int> widths)
{
    m_widths = std::move(widths);
    applyColumnWidths();
}

void ReportList::setPathColumns(int nameColumn, int pathColumn)
{
    m_tips->setPathColumns(nameColumn, pathColumn);
    m_nameColumn = nameColumn;
    m_pathColumn = pathColumn;
    scheduleRowsInView();
}

void ReportList::setThumbnails(ThumbnailLoader* thumbnails)
{
    // The former loader is told that this list wants nothing more. The list's address is the key
    // it is known by, so lists sharing a loader do not overwrite each other's wishes.
    if (m_thumbnails && m_thumbnails != thumbnails)
        m_thumbnails->showRows(reinterpret_cast<quintptr>(this), {}, {});
    m_tips->setThumbnails(thumbnails);
    m_thumbnails = thumbnails;
    scheduleRowsInView();
}

void ReportList::setLoadsRowsInView(bool loads)
{
    m_loadsRowsInView = loads;
    // Withdraws what was asked for; the call below then does nothing, because the flag is off.
    if (!loads && m_thumbnails)
        m_thumbnails->showRows(reinterpret_cast<quintptr>(this), {}, {});
    scheduleRowsInView();
}

void ReportList::setPrintFrames(CellTipDelegate::FrameOf frames)
{
    m_tips->setPrintFrames(std::move(frames));
}

QString ReportList::cellToolTip(const QModelIndex& index) const
{
    // The item as the view draws it, in its cell.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return m_tips->toolTip(option, index);
}

void ReportList::setModel(QAbstractItemModel* model)
{
    // The former model may live on, and without this its changes would keep scheduling this list.
    if (QAbstractItemModel* before = this->model()) {
        disconnect(before, &QAbstractItemModel::modelReset, this, &ReportList::scheduleRowsInView);
        disconnect(before, &QAbstractItemModel::layoutChanged, this, &ReportList::scheduleRowsInView);
        disconnect(before, &QAbstractItemModel::rowsInserted, this, &ReportList::scheduleRowsInView);
        disconnect(before, &QAbstractItemModel::rowsRemoved, this, &ReportList::scheduleRowsInView);
    }
    QTableView::setModel(model);
    // The new model's columns come with the header's own widths, so the kept ones are set again.
    applyColumnWidths();
    if (model != nullptr) {
        connect(model, &QAbstractItemModel::modelReset, this, &ReportList::scheduleRowsInView);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ReportList::scheduleRowsInView);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ReportList::scheduleRowsInView);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ReportList::scheduleRowsInView);
    }
    scheduleRowsInView();
}

void ReportList::setGrowingColumn(int column)
{
    m_growingColumn = column;
    // The widths set are taken to fit the list as wide as it is now; growth is measured from here.
    m_layoutWidth = width();
    applyColumnWidths();
}

void ReportList::applyColumnWidths()
{
    for (std::size_t column = 0; column < m_widths.size(); ++column) {
        int columnWidth = m_widths[column];
        // A hidden column of width 0 stays hidden. Otherwise, laid out at 600 and widened to 750,
        // a growing column of 200 becomes 350; narrowed to 500 it stays 200.
        if (static_cast<int>(column) == m_growingColumn && columnWidth > 0)
            columnWidth += std::max(0, width() - m_layoutWidth);
        horizontalHeader()->resizeSection(static_cast<int>(column), columnWidth);
    }
}

void ReportList::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (m_growingColumn >= 0)
        applyColumnWidths();
    scheduleRowsInView();
}

void ReportList::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    scheduleRowsInView();
}

void ReportList::hideEvent(QHideEvent* event)
{
    QTableView::hideEvent(event);
    // A list out of sight wants no thumbnails.
    m_rowsInView->stop();
    if (m_thumbnails)
        m_thumbnails->showRows(reinterpret_cast<quintptr>(this), {}, {});
}

void ReportList::scheduleRowsInView()
{
    if (m_thumbnails && m_pathColumn >= 0 && m_loadsRowsInView)
        m_rowsInView->start();
}

void ReportList::loadRowsInView()
{
    // Tested again, as any of this may have changed between the scheduling and the timer.
    if (!m_thumbnails || m_pathColumn < 0 || !m_loadsRowsInView || model() == nullptr || !isVisible())
        return;
    const int rows = model()->rowCount();
    // -1 when there are no rows: both lists then stay empty, and sending them clears the former
    // request.
    const int first = rowAt(0);
    QStringList shown;
    QStringList ahead;
    if (first >= 0) {
        // -1 when the rows end above the bottom of the viewport; the last row is then the last one
        // shown.
        int last = rowAt(viewport()->height() - 1);
        if (last < 0)
            last = rows - 1;
        // An unchanged first row, as after a resize, keeps the direction last seen.
        if (first != m_firstShown)
            m_scrollingUp = first < m_firstShown;
        m_firstShown = first;
        // The path of a row's picture; none for a file the list says is no picture.
        const auto pathOf = [this](int row) {
            const QModelIndex name = model()->index(row, m_nameColumn);
            if (!name.data(Qt::ToolTipRole).toString().isEmpty())
                return QString();
            return model()->index(row, m_pathColumn).data().toString();
        };
        const auto add = [&pathOf](QStringList& paths, int row) {
            if (QString path = pathOf(row); !path.isEmpty())
                paths << std::move(path);
        };
        for (int row = first; row <= last; ++row)
            add(shown, row);
        // One more screenful is asked for in the scrolling direction, nearest row first. With rows
        // 20 to 39 of 100 in view that is 40 to 59 going down, or 19 back to 0 going up.
        const int screen = last - first + 1;
        if (m_scrollingUp) {
            for (int row = first - 1; row >= std::max(0, first - screen); --row)
                add(ahead, row);
        } else {
            for (int row = last + 1; row <= std::min(rows - 1, last + screen); ++row)
                add(ahead, row);
        }
    }
    m_thumbnails->showRows(reinterpret_cast<quintptr>(this), shown, ahead);
}

void ReportList::keyPressEvent(QKeyEvent* event)
{
    // Taken here so that QTableView does not handle the key as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit rowNotified();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        // A tick box keeps Space for itself; Shift+Space opens the quick look in every list.
        const bool ticks
            = model()->flags(currentIndex().siblingAtColumn(0)).testFlag(Qt::ItemIsUserCheckable);
        if (event->modifiers() == Qt::ShiftModifier || (event->modifiers() == Qt::NoModifier && !ticks)) {
            emit quickLookRequested();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace cmcheck
