/*
 * Serves a flat, read-only table to Qt views from one vector of rows, with captions chosen by the
 * orientation given at construction. Display requests pass through data to cell, while appendRows
 * and clear wrap their changes to the vector in the begin and end calls that keep attached views
 * in step.
 */
#include "sortedlistmodel.h"

#include "sortingmessages.h"

namespace cmcheck {

SortedListModel::SortedListModel(Orientation orientation, QObject* parent)
    : QAbstractTableModel(parent)
    , m_orientation(orientation)
{
}

int SortedListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SortedListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : SortedColumn::COUNT;
}

QVariant SortedListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    return cell(index.row(), index.column());
}

QVariant SortedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= SortedColumn::COUNT)
        return {};
    // The range check above keeps at() within the list only while columnCaptions returns COUNT
    // captions.
    return SortingMessage::columnCaptions(m_orientation).at(section);
}

void SortedListModel::appendRows(const std::vector<SortedRow>& rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    // The last index is inclusive: 3 rows held and 2 added announce 3 to 4. An empty addition
    // would put it below first, hence the early return.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
}

void SortedListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString SortedListModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const SortedRow& sorted = m_rows[static_cast<std::size_t>(row)];
    switch (column) {
    case SortedColumn::NAME:
        return sorted.name;
    case SortedColumn::PATH:
        return sorted.path;
    default:
        return {};
    }
}

QString SortedListModel::countCaption() const
{
    return SortingMessage::countCaption(m_orientation, rowCount());
}

} // namespace cmcheck
