/*
 * Shows a vector of PictureRow to Qt views as an editable table. Edits from a view enter through
 * setData, which checks the index and picks a path by role and column; every text edit ends in
 * setCell, which writes the cell, emits dataChanged and then carries a changed size name over to
 * the print size. Ticks and placements have setters of their own that emit their own signals.
 * Changes to the number of rows happen between Qt's begin and end calls, because views rely on
 * that order to keep their indexes valid.
 */
#include "picturelistmodel.h"

#include "quantity.h"

#include <utility>

namespace cmcheck {

PictureListModel::PictureListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int PictureListModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children; a non-zero count under a valid parent would make the table look like
    // a tree to Qt.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PictureListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PictureColumn::COUNT;
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return {};
    const PictureRow& picture = m_rows[static_cast<std::size_t>(index.row())];
    // Editors start from the same text the cell shows, since both roles return it.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return picture.cell(index.column());
    if (role == Qt::CheckStateRole && index.column() == PictureColumn::NAME)
        return picture.isTicked() ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool PictureListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isCell(index))
        return false;
    if (role == Qt::EditRole && index.column() == PictureColumn::QUANTITY) {
        const std::optional<int> quantity = parseQuantity(value.toString());
        if (!quantity)
            return false;
        // The parsed number is written back, not the typed text, so spaces and leading zeros do
        // not stay in the cell.
        setCell(index.row(), index.column(), QString::number(*quantity));
        return true;
    }
    if (role == Qt::EditRole && index.column() == PictureColumn::PRINT_SIZE) {
        setPrintSize(index.row(), value.toString());
        return true;
    }
    // Quantity and print size have returned by now, so editing them never sets the corrected mark.
    // The mark is set before setCell emits dataChanged, so a directly connected slot already sees
    // it.
    if (role == Qt::EditRole) {
        // What the operator types over a cell is a correction, kept when the folder is listed again.
        m_rows[static_cast<std::size_t>(index.row())].setCorrected(index.column(), true);
        setCell(index.row(), index.column(), value.toString());
        return true;
    }
    if (role == Qt::CheckStateRole && index.column() == PictureColumn::NAME) {
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

Qt::ItemFlags PictureListModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags result
        = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
    if (index.column() == PictureColumn::NAME)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant PictureListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < PictureColumn::COUNT)
        return PictureColumn::CAPTIONS[static_cast<std::size_t>(section)].toString();
    // Row numbers, other roles and sections out of range get Qt's default header.
    return QAbstractTableModel::headerData(section, orientation, role);
}

void PictureListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    // clear() alone would keep the capacity; this asks for the memory of a large list to be given
    // back.
    m_rows.shrink_to_fit();
    endResetModel();
}

std::vector<PictureRow> PictureListModel::takeRows()
{
    if (m_rows.empty())
        return {};
    beginResetModel();
    // The exchange leaves m_rows empty before endResetModel, so views that read the model again at
    // that point find no rows.
    std::vector<PictureRow> rows = std::exchange(m_rows, {});
    endResetModel();
    return rows;
}

int PictureListModel::appendRow()
{
    // The count before the insertion is the index the new row will get, which beginInsertRows
    // needs in advance.
    const int index = rowCount();
    beginInsertRows({}, index, index);
    m_rows.emplace_back();
    endInsertRows();
    return index;
}

void PictureListModel::appendRows(std::vector<PictureRow> rows)
{
    // With no rows the last index below would be first - 1, a range beginInsertRows does not
    // accept. With 3 rows listed and 2 added, the range is 3 to 4.
    if (rows.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    if (m_rows.empty())
        m_rows = std::move(rows);
    else
        m_rows.insert(
            m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

bool PictureListModel::hasRow(int row) const { return row >= 0 && row < rowCount(); }

// Checking the model keeps out indexes that belong to another one, such as a proxy, whose row
// numbers may mean different rows here.
bool PictureListModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && !index.parent().isValid() && hasRow(index.row())
        && index.column() >= 0 && index.column() < PictureColumn::COUNT;
}

// Returns a reference, either into m_rows or to a shared empty row. One into m_rows must not be
// kept across calls that add or remove rows.
const PictureRow& PictureListModel::row(int row) const
{
    static const PictureRow EMPTY;
    return hasRow(row) ? m_rows[static_cast<std::size_t>(row)] : EMPTY;
}

QString PictureListModel::cell(int row, int column) const { return this->row(row).cell(column); }

// Scans the whole list and compares paths exactly, including case.
std::vector<int> PictureListModel::rowsWithPath(const QString& path) const
{
    std::vector<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
        if (m_rows[static_cast<std::size_t>(row)].cell(PictureColumn::PATH) == path)
            rows.push_back(row);
    }
    return rows;
}

void PictureListModel::setCell(int row, int column, const QString& text)
{
    if (!hasRow(row) || column < 0 || column >= PictureColumn::COUNT)
        return;
    PictureRow& picture = m_rows[static_cast<std::size_t>(row)];
    // Read before the write, because writing the size name column replaces the value it comes
    // from.
    const QString matchedBefore = picture.matchedSize();
    picture.setCell(column, text);
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
    // Also ends the recursion: the nested call below writes the print size column and returns
    // here.
    if (column != PictureColumn::SIZE_NAME)
        return;
    const QString printSize = picture.cell(PictureColumn::PRINT_SIZE).trimmed();
    // If the match goes from A to B, a print size of A or an empty one becomes B, while C stays.
    // The last test saves a second write and signal when the print size is already right.
    if ((printSize.isEmpty() || printSize == matchedBefore) && printSize != picture.matchedSize())
        setCell(row, PictureColumn::PRINT_SIZE, picture.matchedSize());
}

QString PictureListModel::printSize(int row) const { return cell(row, PictureColumn::PRINT_SIZE).trimmed(); }

void PictureListModel::setPrintSize(int row, const QString& name)
{
    const QString trimmed = name.trimmed();
    // The stored text is compared untrimmed, so a cell with stray spaces is still rewritten, while
    // an equal one emits nothing.
    if (cell(row, PictureColumn::PRINT_SIZE) != trimmed)
        setCell(row, PictureColumn::PRINT_SIZE, trimmed);
}

int PictureListModel::setTickedPrintSizes(const QString& name)
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (isTicked(row)) {
            setPrintSize(row, name);
            // Counts each ticked row, including those that already had this size.
            ++count;
        }
    }
    return count;
}

bool PictureListModel::isTicked(int row) const { return this->row(row).isTicked(); }

void PictureListModel::setTicked(int row, bool ticked)
{
    if (!hasRow(row))
        return;
    m_rows[static_cast<std::size_t>(row)].setTicked(ticked);
    const QModelIndex changed = index(row, PictureColumn::NAME);
    emit dataChanged(changed, changed, { Qt::CheckStateRole });
}

PrintPlacement PictureListModel::printPlacement(int row) const { return this->row(row).printPlacement(); }

void PictureListModel::setPrintPlacement(int row, PrintPlacement placement)
{
    // The row stores the clamped placement, so the comparison clamps too; otherwise a position out
    // of range would count as a change on every call.
    if (!hasRow(row) || this->row(row).printPlacement() == clampedPlacement(placement))
        return;
    m_rows[static_cast<std::size_t>(row)].setPrintPlacement(placement);
    // A placement has no column of its own, so the name cell carries the signal. Its text and tick
    // are unchanged, so their roles are not named.
    const QModelIndex changed = index(row, PictureColumn::NAME);
    emit dataChanged(changed, changed, { Qt::ToolTipRole });
}

} // namespace cmcheck
