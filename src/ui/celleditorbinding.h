#pragma once

#include "catalogue/celleditor.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QCompleter;
class QLineEdit;
class QTableView;

namespace cmcheck {

// Binds the CellEditor to a real list view and line edit: a double-click in the list begins
// an edit at the pointer's x, Enter or the box losing the focus commits. Positions are mapped
// through the widget tree, so the box sits over the cell wherever the list is nested.
// Whatever takes the cell from under the box (the list hidden with its page, scrolled, moved
// or resized; its rows replaced, removed or reordered) commits first, as a click elsewhere
// would. After Enter the list has the focus, on the edited row. A text the model refuses for
// its cell (a quantity that is not a whole number) leaves the cell as it was and is signalled.
class CellEditorBinding final : public QObject, public CellEditor::Surface {
    Q_OBJECT

public:
    CellEditorBinding(CellEditor& editor, QTableView& list, QLineEdit& box, QObject* parent = nullptr);

    // While a cell of that column is edited, the box offers choices() in a drop-down, open as
    // the edit begins; picking one commits it. Typing is still allowed.
    void offerChoices(int column, std::function<QStringList()> choices);
    // The drop-down, for tests; nullptr until choices are offered.
    [[nodiscard]] QCompleter* choices() const { return m_completer; }

    [[nodiscard]] int currentRow() const override;
    [[nodiscard]] int columnCount() const override;
    [[nodiscard]] int columnWidth(int column) const override;
    [[nodiscard]] bool hasHeaderBar() const override;
    [[nodiscard]] int headerBarHeight() const override;
    [[nodiscard]] int firstVisibleRow() const override;
    [[nodiscard]] int scrolledX() const override;
    [[nodiscard]] QPoint listPosition() const override;
    [[nodiscard]] QString cellText(int row, int column) const override;
    void setCellText(int row, int column, const QString& text) override;
    void setRowHeight(int pixels) override;
    void showBox(const QRect& geometry) override;
    void hideBox() override;
    void focusBox() override;
    [[nodiscard]] QString boxText() const override;
    void setBoxText(const QString& text) override;

signals:
    // The model refused the text typed for the cell at row and column of the list's model.
    void editRefused(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter in the box: commit, and give the list the focus on the edited cell.
    void finishWithEnter();
    // Commits before the list's model replaces, reorders or shifts the edited row.
    void watchModel();

    CellEditor& m_editor;
    QTableView& m_list;
    QLineEdit& m_box;
    QPointer<QAbstractItemModel> m_model;
    int m_choiceColumn = -1;
    std::function<QStringList()> m_choices;
    QCompleter* m_completer = nullptr;
};

} // namespace cmcheck
