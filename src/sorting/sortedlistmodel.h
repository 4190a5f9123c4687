#pragma once

#include "orientation.h"
#include "sortedrow.h"

#include <QAbstractTableModel>

#include <vector>

namespace cmcheck {

// The columns of a sorted list that a row fills; the list has the ten columns of the window's
// layout.
namespace SortedColumn {
    inline constexpr int NAME = 0;
    inline constexpr int PATH = 9;
    inline constexpr int COUNT = 10;
} // namespace SortedColumn

// One sorted list (landscape, portrait or square): the ten columns of the window's layout, of
// which a row fills only the name (column 0) and the full path (column 9, hidden in the view).
// Rows are only appended or all removed; the view does not edit them.
class SortedListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SortedListModel(Orientation orientation, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    [[nodiscard]] Orientation orientation() const { return m_orientation; }

    // Adds the rows after those already held.
    void appendRows(const std::vector<SortedRow>& rows);
    // Removes every row.
    void clear();

    [[nodiscard]] const std::vector<SortedRow>& rows() const { return m_rows; }
    // A cell's text; empty outside the list and in columns 1 to 8.
    [[nodiscard]] QString cell(int row, int column) const;
    // The count label's text for the rows held now, e.g. "横图片有3个".
    [[nodiscard]] QString countCaption() const;

private:
    Orientation m_orientation;
    std::vector<SortedRow> m_rows;
};

} // namespace cmcheck
