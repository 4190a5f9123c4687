#pragma once

#include <QStyledItemDelegate>

namespace cmcheck {

// Draws a list's cells as usual and gives each its tooltip: a picture's name cell shows the
// full path of its file, any other cell whose text is cut shows the text whole. Every tooltip
// of the lists comes from toolTip().
class CellTipDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The column whose cells name a file, and the column that holds its path; -1: none.
    void setPathColumns(int nameColumn, int pathColumn);

    // The tooltip of the cell at index, drawn at option.rect; empty: none.
    [[nodiscard]] QString toolTip(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    [[nodiscard]] bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    int m_nameColumn = -1;
    int m_pathColumn = -1;
};

} // namespace cmcheck
