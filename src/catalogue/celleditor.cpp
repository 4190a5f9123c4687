/*
 * Turns a pointer position into a cell, lays the edit box over it and later writes the box's text
 * back. beginEdit picks row and column and hands a rectangle to placeEditor, which opens the edit;
 * commitEdit ends it. All of them work through the surface kept by bindEditor and do nothing
 * before it is set; the surface is not owned and must outlive its use here.
 */
#include "celleditor.h"

namespace cmcheck {

void CellEditor::bindEditor(Surface& surface)
{
    m_surface = &surface;
    m_surface->hideBox();
    m_surface->setRowHeight(LIST_ROW_HEIGHT);
}

int CellEditor::headerHeight() const
{
    if (!m_surface || !m_surface->hasHeaderBar())
        return 0;
    return m_surface->headerBarHeight();
}

int CellEditor::topRow() const { return m_surface ? m_surface->firstVisibleRow() : 0; }

void CellEditor::beginEdit(int x)
{
    if (!m_surface)
        return;
    m_row = m_surface->currentRow();
    if (m_row == -1)
        return;
    const int header = headerHeight();

    // Content x: a list scrolled sideways moves its columns left under the pointer.
    const int scrolled = m_surface->scrolledX();
    const int contentX = x + scrolled;
    int start = 0;
    int hit = -1;
    int width = 0;
    // Both comparisons are strict: with widths 50, 0 and 80, content x 50 hits nothing and 51 hits
    // column 2, whose start is 50.
    for (int column = 0, count = m_surface->columnCount(); column < count; ++column) {
        const int columnWidth = m_surface->columnWidth(column);
        if (start < contentX && contentX < start + columnWidth) {
            hit = column;
            width = columnWidth;
            break;
        }
        start += columnWidth;
    }
    if (hit == -1)
        return;
    m_column = hit;

    const int visibleRow = m_row - topRow();
    const QPoint list = m_surface->listPosition();
    placeEditor(list.x() + start - scrolled + EDITOR_CELL_LEFT,
        header + visibleRow * EDITOR_ROW_HEIGHT + list.y() + (visibleRow + 1) * EDITOR_ROW_GAP
            + EDITOR_CELL_TOP,
        width, EDITOR_ROW_HEIGHT + EDITOR_ROW_GAP);
}

void CellEditor::placeEditor(int left, int top, int width, int height)
{
    if (!m_surface)
        return;
    m_editing = true;
    m_surface->showBox(QRect(left + EDITOR_BOX_INSET, top + EDITOR_BOX_INSET, width - 2 * EDITOR_BOX_INSET,
        height - 2 * EDITOR_BOX_INSET));
    m_surface->focusBox();
    m_surface->setBoxText(m_surface->cellText(m_row, m_column));
}

void CellEditor::commitEdit()
{
    if (!m_surface || !m_editing)
        return;
    // Hiding the box takes its focus away, which commits again: by then the edit is over.
    m_editing = false;
    m_surface->hideBox();
    // The text is read after the box is hidden, so a Surface must keep it through hideBox.
    m_surface->setCellText(m_row, m_column, m_surface->boxText());
}

} // namespace cmcheck
