#pragma once

#include "sizeentry.h"
#include "sizetexts.h"

#include <QAbstractTableModel>
#include <QList>

namespace cmcheck {

// The four columns of the size list, in order (0-based, unlike the size table's 1-based field
// positions in SizeField).
namespace SizeColumn {
    inline constexpr int NAME = 0;
    inline constexpr int WIDTH = 1;
    inline constexpr int HEIGHT = 2;
    inline constexpr int PRICE = 3;
    inline constexpr int COUNT = 4;
} // namespace SizeColumn

// The size list: one row per record of the size table, in file order, four text columns
// (name, width, height, price). Numbers show as numberToText writes them, so the standard-size
// check and the cost read the same texts that the operator sees. Not editable in the view.
class SizeListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SizeListModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row (one reset, so no row stays chosen).
    void setEntries(QList<SizeEntry> entries);
    void clear();

    [[nodiscard]] const QList<SizeEntry>& entries() const { return m_entries; }
    // A cell's text; empty outside the list.
    [[nodiscard]] QString cell(int row, int column) const;
    // The four texts of a row; empty outside the list.
    [[nodiscard]] SizeTexts texts(int row) const;

private:
    QList<SizeEntry> m_entries;
};

} // namespace cmcheck
