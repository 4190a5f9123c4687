/*
 * Offers a menu on the picture list that sets the print size or placement of the ticked pictures,
 * and lets the Delete key clear the print size in the current cell. The menu is rebuilt from the
 * size table whenever it is about to open, so it needs no signal when sizes change. Its commands
 * go through the list's own rows and so also reach ticked pictures that the view's filter hides.
 * Delete starts from a row of the view instead, which has to be mapped to the picture's row first.
 */
#include "printsizemenu.h"

#include "catalogue/picturecolumns.h"
#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "dialogs.h"
#include "matching/readiness.h"
#include "messages.h"
#include "pictureviewmodel.h"
#include "reportlist.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>

namespace cmcheck {

// Keeps the table's order and the first of equal names: " A ", "A" and an empty name give just
// "A".
QStringList sizeNames(const SizeListModel& sizes)
{
    QStringList names;
    QSet<QString> seen;
    for (const SizeEntry& size : sizes.entries()) {
        const QString name = size.name.trimmed();
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    return names;
}

PrintSizeMenu::PrintSizeMenu(ReportList& list, PictureListModel& pictures, const PictureViewModel& view,
    const SizeListModel& sizes, Dialogs& dialogs, QWidget* parent)
    : QObject(parent)
    , m_list(list)
    , m_pictures(pictures)
    , m_view(view)
    , m_sizes(sizes)
    , m_dialogs(dialogs)
    , m_parent(parent)
    , m_menu(new QMenu(Message::PRINT_SIZE_MENU.toString(), &list))
{
    m_menu->setObjectName(QStringLiteral("menu_冲印尺寸"));
    m_list.addAction(m_menu->menuAction());
    connect(m_menu, &QMenu::aboutToShow, this, &PrintSizeMenu::refill);
    // Filled now as well, so the menu has its entries before it is first opened.
    refill();
    m_list.installEventFilter(this);
}

bool PrintSizeMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key is swallowed only if a cell was cleared. Delete in another column, or with a
        // modifier such as Shift, goes on to the list as usual.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && clearCurrent())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void PrintSizeMenu::refill()
{
    // Also deletes the actions of the last filling, which the menu owns.
    m_menu->clear();
    const QStringList names = sizeNames(m_sizes);
    // Each action keeps its own copy of the name, since this list is gone by the time the action
    // is triggered.
    for (const QString& name : names)
        m_menu->addAction(name, this, [this, name] { setTicked(name); });
    if (names.isEmpty())
        m_menu->addAction(Message::NO_SIZES_IN_TABLE.toString())->setEnabled(false);
    m_menu->addSeparator();
    // With true the empty name is ignored and each picture's suggestion counts; the entry after it
    // passes an empty name alone, which clears the size.
    m_menu->addAction(Message::PRINT_AT_SUGGESTED.toString(), this, [this] { setTicked({}, true); });
    m_menu->addAction(Message::CLEAR_PRINT_SIZE.toString(), this, [this] { setTicked({}); });
    m_menu->addSeparator();
    m_menu->addAction(Message::PAD_TICKED.toString(), this, [this] { setTickedPad(true); });
    m_menu->addAction(Message::CROP_TICKED.toString(), this, [this] { setTickedPad(false); });
}

void PrintSizeMenu::setTicked(const QString& name, bool suggested)
{
    bool anyTicked = false;
    // Stops at the first ticked row, as it only has to know whether to warn instead of doing
    // nothing silently.
    for (int row = 0; row < m_pictures.rowCount() && !anyTicked; ++row)
        anyTicked = m_pictures.isTicked(row);
    if (!anyTicked) {
        m_dialogs.showMessage(
            m_parent, Message::NOTHING_TICKED_FOR_PRINT_SIZE.toString(), MessageKind::Warning);
        return;
    }
    if (suggested)
        (void)printTickedAtSuggestedSizes(m_pictures);
    else
        (void)m_pictures.setTickedPrintSizes(name);
}

void PrintSizeMenu::setTickedPad(bool pad)
{
    bool anyTicked = false;
    for (int row = 0; row < m_pictures.rowCount(); ++row) {
        if (!m_pictures.isTicked(row))
            continue;
        anyTicked = true;
        // The placement is read, changed in pad alone and written back, so the rest of each
        // picture's placement is kept.
        PrintPlacement placement = m_pictures.printPlacement(row);
        placement.pad = pad;
        m_pictures.setPrintPlacement(row, placement);
    }
    if (!anyTicked)
        m_dialogs.showMessage(
            m_parent, Message::NOTHING_TICKED_FOR_PRINT_SIZE.toString(), MessageKind::Warning);
}

// Returns whether the key press was used; false leaves it to the list. An already empty print size
// cell still counts as used.
bool PrintSizeMenu::clearCurrent()
{
    const QModelIndex current = m_list.currentIndex();
    if (!current.isValid() || current.column() != PictureColumn::PRINT_SIZE)
        return false;
    m_pictures.setPrintSize(m_view.pictureRow(current.row()), QString());
    return true;
}

} // namespace cmcheck
