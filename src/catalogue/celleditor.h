#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace cmcheck {

// Height of a row's text area in the editor's arithmetic, and the gap added once per row:
// rows are EDITOR_ROW_PITCH pixels apart.
inline constexpr int EDITOR_ROW_HEIGHT = 23;
inline constexpr int EDITOR_ROW_GAP = 2;
inline constexpr int EDITOR_ROW_PITCH = EDITOR_ROW_HEIGHT + EDITOR_ROW_GAP;
// The row height that bindEditor gives the list.
inline constexpr int LIST_ROW_HEIGHT = 24;
// Where the box's rectangle starts inside the cell: right of the column's left edge, and below
// the row's top as the editor counts rows.
inline constexpr int EDITOR_CELL_LEFT = 3;
inline constexpr int EDITOR_CELL_TOP = 2;
// The box is shown this far inside its rectangle on every side.
inline constexpr int EDITOR_BOX_INSET = 1;

// The one in-place editor of the picture list: a double-click at x opens an edit box over the
// cell under x in the current row, Enter or the box losing the focus writes its text back.
// Hit-testing and placement are integer arithmetic here; the widgets sit behind Surface.
class CellEditor {
public:
    // The list and the edit box as the editor sees them.
    class Surface {
    public:
        virtual ~Surface() = default;

        // The list: its current row (-1 when none), columns, header bar and scrolling.
        [[nodiscard]] virtual int currentRow() const = 0;
        [[nodiscard]] virtual int columnCount() const = 0;
        [[nodiscard]] virtual int columnWidth(int column) const = 0;
        [[nodiscard]] virtual bool hasHeaderBar() const = 0;
        [[nodiscard]] virtual int headerBarHeight() const = 0;
        [[nodiscard]] virtual int firstVisibleRow() const = 0;
        // Pixels the list is scrolled to the right.
        [[nodiscard]] virtual int scrolledX() const = 0;
        // The list's top-left corner in the coordinates of the edit box's parent.
        [[nodiscard]] virtual QPoint listPosition() const = 0;
        [[nodiscard]] virtual QString cellText(int row, int column) const = 0;
        virtual void setCellText(int row, int column, const QString& text) = 0;
        virtual void setRowHeight(int pixels) = 0;

        // The edit box.
        virtual void showBox(const QRect& geometry) = 0;
        virtual void hideBox() = 0;
        virtual void focusBox() = 0;
        [[nodiscard]] virtual QString boxText() const = 0;
        virtual void setBoxText(const QString& text) = 0;
    };

    // Keeps the surface, hides the box and sets the list's row height.
    void bindEditor(Surface& surface);
    // Height of the list's header bar; 0 without one.
    [[nodiscard]] int headerHeight() const;
    // Opens the box over the cell of the current row under x (pixels from the list's left);
    // nothing when no row is current or x falls on a boundary, a width-0 column or no column.
    void beginEdit(int x);
    // Shows the box 1 pixel inside the given rectangle, focused and loaded with the cell's text.
    void placeEditor(int left, int top, int width, int height);
    // Hides the box and writes its text into the cell being edited, once: without an open
    // edit it does nothing, so a box that outlives its edit writes nowhere.
    void commitEdit();
    // The box is open over a cell.
    [[nodiscard]] bool isEditing() const { return m_editing; }
    // Index of the first visible row.
    [[nodiscard]] int topRow() const;

    // The cell being edited, or last edited; 0, 0 at start.
    [[nodiscard]] int row() const { return m_row; }
    [[nodiscard]] int column() const { return m_column; }

private:
    Surface* m_surface = nullptr;
    int m_column = 0;
    int m_row = 0;
    bool m_editing = false;
};

} // namespace cmcheck
