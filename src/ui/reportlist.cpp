#include "reportlist.h"

#include "celltipdelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>

#include <algorithm>

namespace cmcheck {

ReportList::ReportList(QWidget* parent)
    : QTableView(parent)
    , m_tips(new CellTipDelegate(this))
{
    setItemDelegate(m_tips);
    // The sunken 2-pixel border of a classic report list, which the cell editor's placement
    // arithmetic allows for.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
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
}

void ReportList::setThumbnails(ThumbnailLoader* thumbnails) { m_tips->setThumbnails(thumbnails); }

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
    QTableView::setModel(model);
    applyColumnWidths();
}

void ReportList::setGrowingColumn(int column)
{
    m_growingColumn = column;
    m_layoutWidth = width();
    applyColumnWidths();
}

void ReportList::applyColumnWidths()
{
    for (std::size_t column = 0; column < m_widths.size(); ++column) {
        int columnWidth = m_widths[column];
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
}

void ReportList::keyPressEvent(QKeyEvent* event)
{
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
