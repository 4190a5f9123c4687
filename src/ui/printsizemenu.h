#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace cmcheck {

class Dialogs;
class PictureListModel;
class PictureViewModel;
class ReportList;
class SizeListModel;

// The names of the size table, each once, in the table's order: what a 冲印尺寸 can be.
[[nodiscard]] QStringList sizeNames(const SizeListModel& sizes);

// How the operator sets the size a picture is printed at (冲印尺寸) from the picture list:
// - the list's context menu holds a submenu for the ticked pictures: every name of the size
//   table, "按建议尺寸" (each one's 建议尺寸, "（需裁切）" left off) and "清除冲印尺寸", then
//   whether they print whole on white (留白) or cut (their crop's position kept);
// - Delete clears the 冲印尺寸 of the current row when its current cell is in that column.
// The per-row drop-down of the table's names is the cell editor's (CellEditorBinding).
class PrintSizeMenu final : public QObject {
    Q_OBJECT

public:
    PrintSizeMenu(ReportList& list, PictureListModel& pictures, const PictureViewModel& view,
        const SizeListModel& sizes, Dialogs& dialogs, QWidget* parent);

    // The submenu, for tests: its entries are made each time it is about to show.
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    // Fills the submenu with the table's names as they are now.
    void refill();
    // Sets the 冲印尺寸 of the ticked pictures to name (empty clears it), or to each one's
    // suggested size when suggested; warns when no picture is ticked.
    void setTicked(const QString& name, bool suggested = false);
    // Prints the ticked pictures whole on white (pad) or cut to their size; warns when no
    // picture is ticked.
    void setTickedPad(bool pad);
    // Clears the 冲印尺寸 of the current row, when its current cell is in that column; whether
    // it did.
    bool clearCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReportList& m_list;
    PictureListModel& m_pictures;
    const PictureViewModel& m_view;
    const SizeListModel& m_sizes;
    Dialogs& m_dialogs;
    QWidget* m_parent;
    QMenu* m_menu;
};

} // namespace cmcheck
