/*
 * Filters, sorts and colours the picture list for display without touching the list's own order.
 * While sorting, lessThan compares keys that readSortKeys collects in m_keys, and the list's
 * change signals discard those keys once they no longer match. Cell changes that affect the filter
 * or the order are gathered by scheduleUpdate into one later pass. View rows and picture rows are
 * different numbers: pictureRow turns the first into the second, and both m_keys and m_pictures
 * are indexed by picture row.
 */
#include "pictureviewmodel.h"

#include "catalogue/naturalorder.h"
#include "catalogue/picturelistmodel.h"
#include "matching/matchingmessages.h"
#include "measure/numbertext.h"
#include "messages.h"

#include <QColor>
#include <QTimer>

#include <limits>

namespace cmcheck {

namespace {

    // Columns that hold numbers; the others sort as names.
    bool isNumberColumn(int column)
    {
        // The answer also decides which vector of m_keys holds a column's keys, so readSortKeys
        // and lessThan must both ask here.
        switch (column) {
        case PictureColumn::WIDTH_PX:
        case PictureColumn::HEIGHT_PX:
        case PictureColumn::WIDTH_CM:
        case PictureColumn::HEIGHT_CM:
        case PictureColumn::PIXELS_PER_CM:
        case PictureColumn::PIXEL_FORMAT:
        case PictureColumn::DPI_X:
        case PictureColumn::DPI_Y:
        case PictureColumn::COST:
        case PictureColumn::EFFECTIVE_PPI:
        case PictureColumn::QUANTITY:
            return true;
        default:
            return false;
        }
    }

    // Any other text, an empty one included, gives an invalid QVariant, which leaves the view's
    // default colour.
    QVariant qualityColour(const QString& quality)
    {
        if (quality == MatchingMessage::SHARP)
            return QColor(0, 128, 0);
        if (quality == MatchingMessage::USABLE)
            return QColor(204, 122, 0);
        if (quality == MatchingMessage::LOW)
            return QColor(204, 0, 0);
        return {};
    }

} // namespace

PictureViewModel::PictureViewModel(PictureListModel& pictures, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_pictures(pictures)
{
    // Re-filtering row by row as cells change would cost a pass over the view per cell.
    setDynamicSortFilter(false);
    // Must stay the same list as m_pictures: rows are mapped through the source model, but their
    // cells are read from m_pictures directly.
    setSourceModel(&pictures);
    // A tick or a print placement (a name cell's tooltip) changes neither what a filter shows
    // nor the order.
    connect(&pictures, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
            // Only a signal naming exactly this one role is skipped. An empty list, by which Qt
            // means that any role may have changed, goes on.
            if (roles == QList<int> { Qt::CheckStateRole } || roles == QList<int> { Qt::ToolTipRole })
                return;
            // Cleared at once although the re-sort comes later, so a sort started in between does
            // not compare old values.
            if (m_keys.column >= topLeft.column() && m_keys.column <= bottomRight.column())
                m_keys.clear();
            if (isArrangedBy(topLeft.column(), bottomRight.column()))
                scheduleUpdate();
        });
    // Rows taken away or moved leave the numbers read by row behind; rows added are read as needed.
    const auto forgetNumbers = [this] { m_keys.clear(); };
    connect(&pictures, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex&, int first, int) {
            // With keys read for rows 0 to 99, rows inserted at 100 leave them valid, while rows
            // inserted at 40 would shift those behind them.
            if (static_cast<std::size_t>(first) < m_keys.size())
                m_keys.clear();
        });
    connect(&pictures, &QAbstractItemModel::rowsAboutToBeRemoved, this, forgetNumbers);
    connect(&pictures, &QAbstractItemModel::rowsAboutToBeMoved, this, forgetNumbers);
    connect(&pictures, &QAbstractItemModel::modelAboutToBeReset, this, forgetNumbers);
    connect(&pictures, &QAbstractItemModel::layoutAboutToBeChanged, this, forgetNumbers);
}

bool PictureViewModel::isArrangedBy(int left, int right) const
{
    // sortColumn is -1 when nothing is sorted, which lies outside any range of real columns.
    if (sortColumn() >= left && sortColumn() <= right)
        return true;
    for (int column = left; column <= right; ++column) {
        if (filterReads(m_filter, column))
            return true;
    }
    return false;
}

void PictureViewModel::readSortKeys(int row, int column) const
{
    // Keys of two columns must not mix, so a new column starts from nothing.
    if (column != m_keys.column) {
        m_keys.clear();
        m_keys.column = column;
    }
    const bool numbers = isNumberColumn(column);
    // Continues where the last call stopped, so that a key's index equals its picture row: with
    // rows 0 to 2 read and row 5 asked for, rows 3, 4 and 5 are added. Only one of the two vectors
    // grows for a column, which is why the larger size is the number of rows read.
    for (auto next = m_keys.size(); next <= static_cast<std::size_t>(row); ++next) {
        QString text = m_pictures.cell(static_cast<int>(next), column);
        if (!numbers)
            m_keys.texts.push_back(std::move(text));
        else
            m_keys.numbers.push_back(
                text.isEmpty() ? -std::numeric_limits<double>::infinity() : textToNumber(text));
    }
}

// Takes effect at once, unlike a change of cells, which waits for the event loop.
void PictureViewModel::setFilter(PictureFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    invalidateFilter();
}

// A row outside the view gives an invalid index, which maps to an invalid one and so to -1.
int PictureViewModel::pictureRow(int viewRow) const
{
    const QModelIndex shown = mapToSource(index(viewRow, 0));
    return shown.isValid() ? shown.row() : -1;
}

QVariant PictureViewModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole || role == Qt::ToolTipRole) {
        // A file that is not a readable picture is greyed, and its tooltip says so.
        const int row = pictureRow(index.row());
        if (row >= 0 && !m_pictures.row(row).isPicture()) {
            if (role == Qt::ToolTipRole)
                return Message::NOT_A_PICTURE.toString();
            return QColor(Qt::gray);
        }
    }
    // Rows that are not pictures have returned grey above, so grey wins over the quality colour.
    if (role == Qt::ForegroundRole && index.column() == PictureColumn::QUALITY)
        return qualityColour(QSortFilterProxyModel::data(index, Qt::DisplayRole).toString());
    return QSortFilterProxyModel::data(index, role);
}

bool PictureViewModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return passesFilter(m_pictures.row(sourceRow), m_filter);
}

bool PictureViewModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    // Reading up to the larger row is enough for both, since keys are filled from row 0 without
    // gaps.
    readSortKeys(std::max(left.row(), right.row()), column);
    const auto a = static_cast<std::size_t>(left.row());
    const auto b = static_cast<std::size_t>(right.row());
    // Empty cells (no value) come before every number.
    if (isNumberColumn(column))
        return m_keys.numbers[a] < m_keys.numbers[b];
    return naturalLess(m_keys.texts[a], m_keys.texts[b]);
}

void PictureViewModel::scheduleUpdate()
{
    // Without a filter or a sorted column the rows stand in the list's order, so no change of
    // cells can rearrange them.
    const bool arranged = m_filter != PictureFilter::All || sortColumn() >= 0;
    if (!arranged || m_updatePending)
        return;
    m_updatePending = true;
    // A zero timer fires once control is back in the event loop, so thousands of changes made in
    // one go end in a single pass. Passing this as context drops the call if the model is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Reset before the pass, so a change signalled during it can schedule another.
        m_updatePending = false;
        invalidate();
    });
}

} // namespace cmcheck
