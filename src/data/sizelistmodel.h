#pragma once

#include "sizeentry.h"
#include "sizetexts.h"

#include <QAbstractTableModel>
#include <QList>

namespace cmcheck {

// The size list: one row per record of the size table, in file order, four text columns
// (name, width, height, price). Numbers show as numberToText writes them, so the standard-size
// check and the cost read the same texts that the operator sees. Not editable in the view.
class SizeListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NAME, WIDTH, HEIGHT, PRICE, COLUMN_COUNT };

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
