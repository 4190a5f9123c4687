/*
 * Turns the events of a table view, a line edit and the view's model into calls on one editor, and
 * answers the editor's questions from the live widgets. A double-click reaches the editor through
 * eventFilter(); it works back through the overrides, where showBox() also attaches the binding to
 * the list's current model. Scroll, resize, focus and model signals then all lead to commitEdit().
 * The row and column being edited are kept by the editor alone and asked for each time, so the
 * calls here depend on when it updates them.
 */
#include "celleditorbinding.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTableView>

#include <algorithm>

namespace cmcheck {

CellEditorBinding::CellEditorBinding(CellEditor& editor, QTableView& list, QLineEdit& box, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
    , m_list(list)
    , m_box(box)
{
    // An item view gets its mouse events on the viewport, but its own hide, move and resize on the
    // view itself, so both are filtered.
    m_list.viewport()->installEventFilter(this);
    m_list.installEventFilter(this);
    m_box.installEventFilter(this);
    // The filter goes on the parent the box has now, so the box must already sit in its final
    // parent when the binding is built.
    if (QWidget* area = m_box.parentWidget())
        area->installEventFilter(this);
    connect(&m_box, &QLineEdit::returnPressed, this, &CellEditorBinding::finishWithEnter);

    // Scrolling or resizing a column moves the cell but not the box, so the edit ends rather than
    // the box following.
    const auto commit = [this] { m_editor.commitEdit(); };
    connect(m_list.verticalScrollBar(), &QScrollBar::valueChanged, this, commit);
    connect(m_list.horizontalScrollBar(), &QScrollBar::valueChanged, this, commit);
    connect(m_list.horizontalHeader(), &QHeaderView::sectionResized, this, commit);
}

// A later call replaces the column and the function but keeps the one completer, so a pick is not
// connected twice. The function is run at the start of each offering edit, not here.
void CellEditorBinding::offerChoices(int column, std::function<QStringList()> choices)
{
    m_choiceColumn = column;
    m_choices = std::move(choices);
    if (m_completer != nullptr)
        return;
    m_completer = new QCompleter(new QStringListModel(this), this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(
        m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
            // The box must hold the picked text before the commit, whether or not the line edit's
            // own handling of the pick has run yet.
            m_box.setText(text);
            finishWithEnter();
        });
}

// Called from showBox(), so a model given to the list after construction is followed from the next
// edit on. The same model again is left alone, which keeps its signals from being connected twice.
void CellEditorBinding::watchModel()
{
    // The rows go or move only after the edit has reached its own cell.
    QAbstractItemModel* model = m_list.model();
    if (model == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (!model)
        return;
    const auto commit = [this] { m_editor.commitEdit(); };
    // Rows added or removed below the edited one leave it where it is.
    const auto commitAbove = [this](const QModelIndex&, int first) {
        // With row 5 edited, a change whose first row is 3 or 5 commits, and one starting at row 6
        // does not.
        if (first <= m_editor.row())
            m_editor.commitEdit();
    };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, commit);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, commitAbove);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, commitAbove);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, commit);
    connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, commit);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, commit);
}

// Both Enter and a pick from the drop-down end here; a call that finds no open edit must not move
// the list's current cell or focus.
void CellEditorBinding::finishWithEnter()
{
    if (!m_editor.isEditing())
        return;
    m_editor.commitEdit();
    if (const QAbstractItemModel* model = m_list.model()) {
        // The index is looked up after the commit, since storing the text may change the rows.
        // This relies on row() and column() still naming the cell once the edit is closed.
        const QModelIndex edited = model->index(m_editor.row(), m_editor.column());
        if (edited.isValid())
            m_list.setCurrentIndex(edited);
    }
    m_list.setFocus(Qt::OtherFocusReason);
}

bool CellEditorBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list.viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // The x is relative to the viewport: a click 40 pixels from its left edge gives 40 however
        // far the list is scrolled, and scrolledX() supplies the rest.
        if (click->button() == Qt::LeftButton)
            m_editor.beginEdit(click->position().toPoint().x());
    } else if (watched == &m_box && event->type() == QEvent::FocusOut) {
        // The box's own context menu keeps the edit going; any other focus loss commits.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_editor.commitEdit();
    } else if (watched == &m_list) {
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            m_editor.commitEdit();
            break;
        default:
            break;
        }
    } else if (watched == m_box.parentWidget() && event->type() == QEvent::Resize) {
        m_editor.commitEdit();
    }
    // The base class returns false, so no event is swallowed and the widgets still handle each one
    // themselves.
    return QObject::eventFilter(watched, event);
}

int CellEditorBinding::currentRow() const
{
    const QModelIndex current = m_list.currentIndex();
    return current.isValid() ? current.row() : -1;
}

int CellEditorBinding::columnCount() const { return m_list.model() ? m_list.model()->columnCount() : 0; }

int CellEditorBinding::columnWidth(int column) const { return m_list.columnWidth(column); }

// isHidden() tells whether the header itself was hidden; isVisible() would also be false while the
// list's page is not shown.
bool CellEditorBinding::hasHeaderBar() const { return !m_list.horizontalHeader()->isHidden(); }

int CellEditorBinding::headerBarHeight() const { return m_list.horizontalHeader()->height(); }

// rowAt() gives -1 when no row lies at the top, as in an empty list; that becomes 0.
int CellEditorBinding::firstVisibleRow() const { return std::max(0, m_list.rowAt(0)); }

// Taken from the header because it is in pixels, while the scroll bar counts columns when the view
// scrolls by item.
int CellEditorBinding::scrolledX() const { return m_list.horizontalHeader()->offset(); }

QPoint CellEditorBinding::listPosition() const
{
    // mapTo() needs the box's parent to be an ancestor of the list, at whatever depth.
    return m_box.parentWidget() ? m_list.mapTo(m_box.parentWidget(), QPoint(0, 0)) : m_list.pos();
}

QString CellEditorBinding::cellText(int row, int column) const
{
    return m_list.model() ? m_list.model()->index(row, column).data(Qt::EditRole).toString() : QString();
}

void CellEditorBinding::setCellText(int row, int column, const QString& text)
{
    // A cell that no longer exists (the list was refilled meanwhile) takes nothing, silently.
    QAbstractItemModel* model = m_list.model();
    if (!model)
        return;
    const QModelIndex cell = model->index(row, column);
    if (cell.isValid() && !model->setData(cell, text, Qt::EditRole))
        emit editRefused(row, column);
}

void CellEditorBinding::setRowHeight(int pixels)
{
    // A row's grid line is part of its section, so rows are a pixel further apart.
    m_list.verticalHeader()->setDefaultSectionSize(pixels + (m_list.showGrid() ? 1 : 0));
}

void CellEditorBinding::showBox(const QRect& geometry)
{
    // The model is followed before the box appears, so no change to the rows can slip in under a
    // visible box.
    watchModel();
    m_box.setGeometry(geometry);
    m_box.show();
    m_box.raise();
}

void CellEditorBinding::hideBox()
{
    // Hidden with the focus, the box would hand it to the next control of the tab chain (a
    // link, say), which the Enter meant for the box would then activate.
    if (m_box.hasFocus()) {
        if (m_list.isVisible())
            m_list.setFocus(Qt::OtherFocusReason);
        else if (QWidget* area = m_box.parentWidget())
            area->setFocus(Qt::OtherFocusReason);
    }
    // The drop-down is a window of its own and would not go away with the box.
    if (m_completer != nullptr)
        m_completer->popup()->hide();
    m_box.hide();
}

void CellEditorBinding::focusBox() { m_box.setFocus(Qt::OtherFocusReason); }

QString CellEditorBinding::boxText() const { return m_box.text(); }

void CellEditorBinding::setBoxText(const QString& text)
{
    // The editor must have set its state and column before it fills the box, as both decide here
    // whether choices are offered.
    const bool offering
        = m_completer != nullptr && m_editor.isEditing() && m_editor.column() == m_choiceColumn;
    // Other columns get no completer, or typing in them would open the choices of this one. It
    // also has to be set before complete(), which opens the drop-down at the completer's widget.
    m_box.setCompleter(offering ? m_completer : nullptr);
    m_box.setText(text);
    if (!offering)
        return;
    static_cast<QStringListModel*>(m_completer->model())->setStringList(m_choices());
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

} // namespace cmcheck
