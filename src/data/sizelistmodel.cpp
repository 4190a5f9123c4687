/*
 * Offers the stored sizes to Qt views as a table of texts. Both data() and texts() go through
 * cell(), so a view and the code that reads a whole row get the same strings. The rows change only
 * as a whole, through setEntries().
 */
#include "sizelistmodel.h"

#include "datamessages.h"
#include "measure/numbertext.h"

namespace cmcheck {

SizeListModel::SizeListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int SizeListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a flat table have no rows below them.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int SizeListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : SizeColumn::COUNT;
}

QVariant SizeListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    return cell(index.row(), index.column());
}

QVariant SizeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= SizeColumn::COUNT)
        return {};
    return DataMessage::SIZE_LIST_CAPTIONS.at(section);
}

void SizeListModel::setEntries(QList<SizeEntry> entries)
{
    // The swap has to lie between the two reset calls, so that views let go of their indexes to
    // the old rows.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

void SizeListModel::clear() { setEntries({}); }

QString SizeListModel::cell(int row, int column) const
{
    // data() has checked its index already; this check serves texts() and callers that pass a
    // plain row number.
    if (row < 0 || row >= m_entries.size())
        return {};
    const SizeEntry& entry = m_entries[row];
    switch (column) {
    case SizeColumn::NAME:
        return entry.name;
    case SizeColumn::WIDTH:
        return numberToText(entry.width);
    case SizeColumn::HEIGHT:
        return numberToText(entry.height);
    case SizeColumn::PRICE:
        return numberToText(entry.price);
    default:
        return {};
    }
}

SizeTexts SizeListModel::texts(int row) const
{
    return { cell(row, SizeColumn::NAME), cell(row, SizeColumn::WIDTH), cell(row, SizeColumn::HEIGHT),
        cell(row, SizeColumn::PRICE) };
}

} // namespace cmcheck
