#pragma once

#include "picturerow.h"

#include <QAbstractTableModel>

#include <vector>

namespace cmcheck {

// The main picture list: PictureRow cells as text, the tick as the first column's check box.
// Rows and columns count from 0; a row or column outside the list reads as empty and ignores
// writes. Which row is current is the view's business. An edit of the column 份数 takes only a
// whole number from 1 to 9999 (written plainly: " 07 " gives "7"); setData refuses anything
// else and the cell keeps its value. setCell writes any text as it is.
//
// The column 冲印尺寸 (the size a picture is printed at) follows the matched size of column 10:
// while it is empty or names the size matched before, a new match (or a typed column 10) sets it
// to the newly matched size, or empties it when none matches. Once set to another size it stays.
class PictureListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PictureListModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    [[nodiscard]] QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Deletes every row.
    void clear();
    // Deletes every row and hands them over, as they were.
    [[nodiscard]] std::vector<PictureRow> takeRows();
    // Appends an empty, unticked row and returns its index.
    int appendRow();
    // Appends many rows with one notification (a whole scan at once).
    void appendRows(std::vector<PictureRow> rows);

    [[nodiscard]] const PictureRow& row(int row) const;
    [[nodiscard]] QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    [[nodiscard]] bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // The rows of the file at path, in list order (a file listed twice has two).
    [[nodiscard]] std::vector<int> rowsWithPath(const QString& path) const;

    // The size a picture is printed at (冲印尺寸), trimmed; empty when it has none.
    [[nodiscard]] QString printSize(int row) const;
    // Sets it, trimmed; an empty name clears it.
    void setPrintSize(int row, const QString& name);
    // Sets the print size of every ticked row; how many rows that was.
    int setTickedPrintSizes(const QString& name);

    // Where a picture's crop lies on its print, or whether it is printed whole (留白).
    [[nodiscard]] PrintPlacement printPlacement(int row) const;
    // Sets it (its position clamped); the row's name cell reports the change.
    void setPrintPlacement(int row, PrintPlacement placement);

private:
    [[nodiscard]] bool hasRow(int row) const;
    [[nodiscard]] bool isCell(const QModelIndex& index) const;

    std::vector<PictureRow> m_rows;
};

} // namespace cmcheck
