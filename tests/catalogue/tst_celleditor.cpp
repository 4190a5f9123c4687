/*
 * Drives CellEditor against a fake surface that keeps its state in plain fields, so a test sets
 * the list up, calls the editor and reads back what it did. A table of pointer positions checks
 * which column is hit and where the box goes. Single tests cover a missing current row, binding,
 * the header's height, committing and an editor without a surface. Each test makes its own surface
 * and editor; where editing is tested, bindEditor comes first, then beginEdit, then commitEdit.
 */
#include "casename.h"
#include "catalogue/celleditor.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // A list with the picture list's columns, placed at (10, 40) in the box's parent, with a
    // header bar 24 pixels high; every cell's text names its row and column.
    class FakeSurface final : public CellEditor::Surface {
    public:
        // Columns 6, 8 and 9 have width 0, so no pointer position lies inside them. The expected
        // boxes in the table are worked out from these widths and change with them.
        std::vector<int> widths { 100, 50, 50, 50, 50, 70, 0, 70, 0, 0, 90, 60 };
        int current = 0;
        int top = 0;
        int scrolled = 0;
        bool header = true;
        int rowHeight = 0;
        std::optional<QRect> box; // shown box; empty while hidden
        bool focused = false;
        QString text;
        QStringList written; // "row,column=text" per write

        int currentRow() const override { return current; }
        int columnCount() const override { return static_cast<int>(widths.size()); }
        // The access is unchecked, so the editor may ask only for columns below columnCount().
        int columnWidth(int column) const override { return widths[static_cast<std::size_t>(column)]; }
        bool hasHeaderBar() const override { return header; }
        int headerBarHeight() const override { return 24; }
        int firstVisibleRow() const override { return top; }
        int scrolledX() const override { return scrolled; }
        QPoint listPosition() const override { return { 10, 40 }; }
        QString cellText(int row, int column) const override
        {
            return QString("r%1c%2").arg(row).arg(column);
        }
        void setCellText(int row, int column, const QString& value) override
        {
            // Writes are appended, so a second write to the same cell shows up as a further entry
            // instead of replacing the first.
            written << QString("%1,%2=%3").arg(row).arg(column).arg(value);
        }
        void setRowHeight(int pixels) override { rowHeight = pixels; }
        void showBox(const QRect& geometry) override { box = geometry; }
        void hideBox() override
        {
            // Hiding drops the focus as well, so focus left from an earlier edit cannot satisfy a
            // later check.
            box.reset();
            focused = false;
        }
        void focusBox() override { focused = true; }
        QString boxText() const override { return text; }
        void setBoxText(const QString& value) override { text = value; }
    };

    // One row of the table: the pointer and the list's state go in, the box and the column come
    // out. The initialisers below fill it by position, so a new member in the middle shifts them
    // all.
    struct HitCase {
        std::string name;
        int x = 0;
        int currentRow = 0;
        int topRow = 0;
        int scrolledX = 0;
        std::optional<QRect> box; // where the box goes; empty: no editor
        int column = 0; // the column edited (or kept from before: 5)
    };
    CMCHECK_PRINT_AS_NAME(HitCase)

    class CellEditorHit : public testing::TestWithParam<HitCase> { };

    // Columns start at 0, 100, 150, 200, 250, 300, 370 (width 0), 370, 440 (two of width 0),
    // 440 and 530, and end at 590. The box is 4 pixels right of the column's start, 2 pixels
    // narrower, 23 high, and its top is the list's top + header + 25 per visible row + 5.
    TEST_P(CellEditorHit, placesTheBoxOverTheCellUnderThePointer)
    {
        const HitCase& c = GetParam();
        FakeSurface surface;
        CellEditor editor;
        editor.bindEditor(surface);
        // An earlier edit in column 5, whose column stays when this one hits none.
        editor.beginEdit(301);
        // 301 lies one pixel inside column 5, which runs from 300 to 370. Committing hides the box
        // again, so a box seen at the end can come only from the second beginEdit.
        editor.commitEdit();
        // The case's state is set after the first edit, which therefore always runs on row 0 of an
        // unscrolled list.
        surface.current = c.currentRow;
        surface.top = c.topRow;
        surface.scrolled = c.scrolledX;

        editor.beginEdit(c.x);

        EXPECT_EQ(surface.box, c.box);
        EXPECT_EQ(editor.column(), c.column);
        // The row follows the current row even when the pointer hits no column, unlike the column,
        // which then stays at 5.
        EXPECT_EQ(editor.row(), c.currentRow);
        // Without a box the text is still that of the earlier edit, so focus and text are checked
        // only when one is expected.
        if (c.box) {
            EXPECT_TRUE(surface.focused);
            EXPECT_EQ(surface.text, QString("r%1c%2").arg(c.currentRow).arg(c.column));
        }
    }

    // For x = 371 the column is 7, starting at 370: left is 10 + 370 + 4 = 384, width 70 - 2 = 68,
    // top 40 + 24 + 5 = 69. Row 12 with row 10 on top lies two rows down, which adds 50 to the
    // top. Scrolled by 100, x = 10 means 110 in the list, inside column 1, and the box is drawn at
    // 10 + 100 - 100 + 4 = 14. A position exactly on a boundary belongs to neither column.
    INSTANTIATE_TEST_SUITE_P(Table, CellEditorHit,
        testing::Values(HitCase { "inside_the_first_column", 50, 0, 0, 0, QRect(14, 69, 98, 23), 0 },
            HitCase { "one_pixel_right_of_the_list_start", 1, 0, 0, 0, QRect(14, 69, 98, 23), 0 },
            HitCase { "on_the_list_start_opens_nothing", 0, 0, 0, 0, std::nullopt, 5 },
            HitCase { "exactly_on_a_column_boundary_opens_nothing", 100, 0, 0, 0, std::nullopt, 5 },
            HitCase { "last_pixel_before_a_boundary", 99, 0, 0, 0, QRect(14, 69, 98, 23), 0 },
            HitCase { "first_pixel_after_a_boundary", 101, 0, 0, 0, QRect(114, 69, 48, 23), 1 },
            HitCase { "boundary_at_a_width_0_column_opens_nothing", 370, 0, 0, 0, std::nullopt, 5 },
            HitCase { "past_a_width_0_column_edits_the_next", 371, 0, 0, 0, QRect(384, 69, 68, 23), 7 },
            HitCase { "boundary_between_two_width_0_columns_opens_nothing", 440, 0, 0, 0, std::nullopt, 5 },
            HitCase { "last_column", 589, 0, 0, 0, QRect(544, 69, 58, 23), 11 },
            HitCase { "end_of_the_last_column_opens_nothing", 590, 0, 0, 0, std::nullopt, 5 },
            HitCase { "right_of_every_column_opens_nothing", 700, 0, 0, 0, std::nullopt, 5 },
            HitCase { "left_of_the_list_opens_nothing", -5, 0, 0, 0, std::nullopt, 5 },
            HitCase { "third_visible_row_of_a_list_scrolled_by_10", 220, 12, 10, 0,
                QRect(214, 40 + 24 + 55, 48, 23), 3 },
            HitCase { "first_visible_row_of_a_scrolled_list", 220, 10, 10, 0, QRect(214, 69, 48, 23), 3 },
            HitCase { "list_scrolled_sideways_edits_the_column_under_the_pointer", 10, 0, 0, 100,
                QRect(14, 69, 48, 23), 1 }),
        caseName<HitCase>);

    TEST(CellEditor, noCurrentRowOpensNothingAndKeepsTheColumn)
    {
        FakeSurface surface;
        CellEditor editor;
        editor.bindEditor(surface);
        surface.current = -1;
        // 120 would hit column 1, so a column still at 0 shows that the missing row stopped the
        // edit.
        editor.beginEdit(120);
        EXPECT_FALSE(surface.box);
        EXPECT_EQ(editor.row(), -1);
        EXPECT_EQ(editor.column(), 0);
    }

    TEST(CellEditor, bindingHidesTheBoxAndSetsTheRowHeight)
    {
        FakeSurface surface;
        // The box is shown beforehand, so that its absence later is the work of bindEditor.
        surface.box = QRect(1, 2, 3, 4);
        CellEditor editor;
        editor.bindEditor(surface);
        EXPECT_FALSE(surface.box);
        // Rows are set to 24 pixels, while the box's position counts 25 for each row.
        EXPECT_EQ(surface.rowHeight, 24);
    }

    TEST(CellEditor, headerHeightIsZeroWithoutAHeaderBar)
    {
        FakeSurface surface;
        CellEditor editor;
        EXPECT_EQ(editor.headerHeight(), 0) << "unbound";
        editor.bindEditor(surface);
        EXPECT_EQ(editor.headerHeight(), 24);
        // Changed after binding: the editor has to ask the surface each time and not keep the
        // height it saw first.
        surface.header = false;
        EXPECT_EQ(editor.headerHeight(), 0);
        surface.current = 1;
        editor.beginEdit(120);
        // Row 1 without a header: the list's top 40, one row of 25 and the offset 5 make 70.
        EXPECT_EQ(surface.box, QRect(114, 40 + 25 + 5, 48, 23));
    }

    TEST(CellEditor, commitHidesTheBoxAndWritesItsTextIntoTheEditedCellOnce)
    {
        FakeSurface surface;
        CellEditor editor;
        editor.bindEditor(surface);
        // Binding alone opens no edit, so this commit must leave every cell as it is.
        editor.commitEdit();
        EXPECT_TRUE(surface.written.isEmpty()) << "no edit open";

        surface.current = 3;
        // 220 lies in column 3, from 200 to 250, so the edit is open on cell 3,3.
        editor.beginEdit(220);
        EXPECT_TRUE(editor.isEditing());
        surface.text = "12.5厘米";
        editor.commitEdit();
        EXPECT_FALSE(surface.box);
        EXPECT_FALSE(editor.isEditing());
        // The box keeps its text and may be committed again (a late focus loss, Enter on a
        // stale box): the cell it was opened on, or any other, takes nothing more.
        surface.current = 5;
        // Row and text both differ from the first commit, so a second write to either cell would
        // add an entry to the list.
        surface.text = "12.5厘米77";
        editor.commitEdit();
        EXPECT_EQ(surface.written, QStringList { "3,3=12.5厘米" });
    }

    TEST(CellEditor, unboundEditorDoesNothing)
    {
        // No surface is bound, so every call has to return before it uses one. The row stays at
        // its initial 0, not the -1 that a list without a current row gives.
        CellEditor editor;
        editor.beginEdit(50);
        editor.placeEditor(0, 0, 10, 10);
        editor.commitEdit();
        EXPECT_EQ(editor.topRow(), 0);
        EXPECT_EQ(editor.row(), 0);
    }

} // namespace
} // namespace cmcheck::test
