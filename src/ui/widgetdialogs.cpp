/*
 * Puts each question or notice to the user in a modal Qt dialog and hands the answer back as a
 * plain value, so callers handle no widgets. Each method blocks in a nested event loop until the
 * dialog closes, and keeps no state between calls. Dismissing a dialog gives the answer that
 * changes nothing: an empty path, no index, false or Cancel. The file dialogs are Qt's own rather
 * than the platform's.
 */
#include "widgetdialogs.h"

#include "messages.h"
#include "order/studiodetails.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace cmcheck {

namespace {

    QMessageBox::Icon iconOf(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Critical:
            return QMessageBox::Critical;
        case MessageKind::Information:
            break;
        }
        // Stands after the switch so that a value outside the enumeration also gets an icon.
        return QMessageBox::Information;
    }

} // namespace

QString WidgetDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(
        parent, title, startFolder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

std::optional<qsizetype> WidgetDialogs::chooseItem(
    QWidget* parent, const QString& title, const QString& label, const QStringList& items)
{
    bool chosen = false;
    const QString item = QInputDialog::getItem(parent, title, label, items, 0, false, &chosen);
    if (!chosen)
        return std::nullopt;
    // The dialog returns the chosen text, not its position, so it is looked up again. With equal
    // texts the first one's index is returned, so items should be distinct. A text that isn't in
    // the list counts as no choice.
    const qsizetype index = items.indexOf(item);
    return index < 0 ? std::nullopt : std::optional(index);
}

void WidgetDialogs::showMessage(QWidget* parent, const QString& text, MessageKind kind)
{
    QMessageBox box(iconOf(kind), QString(), text, QMessageBox::Ok, parent);
    // A path or an address in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Left to itself the box wraps at half the screen, anywhere in a Chinese word or a path.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        // The widest line is measured on its own because only the line breaks already in the text
        // should remain. The label's font is used, as it is the one that draws the text.
        int widest = 0;
        for (const QString& line : text.split(u'\n'))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        // The box itself grows no wider than this (Qt's own limit), with its icon and margins.
        const QScreen* screen = parent ? parent->screen() : box.screen();
        const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
        const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
        label->setMinimumWidth(std::min(widest + 2, boxLimit - 120));
    }
    box.exec();
}

QString WidgetDialogs::chooseSaveFile(
    QWidget* parent, const QString& title, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(
        parent, title, suggested, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

QString WidgetDialogs::chooseOpenFile(QWidget* parent, const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileName(
        parent, title, QString(), filter, nullptr, QFileDialog::DontUseNativeDialog);
}

bool WidgetDialogs::confirm(QWidget* parent, const QString& text)
{
    // No is the default button, so pressing Enter at once doesn't confirm.
    return QMessageBox::question(parent, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool WidgetDialogs::askQuoteDetails(QWidget* parent, StudioDetails& studio, QString& customer)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(Message::QUOTE_DETAILS_TITLE.toString());
    auto* form = new QFormLayout(&dialog);
    // The dialog owns every field made here and is itself on the stack, so the returned pointers
    // are good only until this method returns.
    const auto field = [&](QStringView label, const QString& text) {
        auto* edit = new QLineEdit(text, &dialog);
        form->addRow(label.toString(), edit);
        return edit;
    };
    QLineEdit* name = field(Message::STUDIO_NAME, studio.name);
    QLineEdit* phone = field(Message::STUDIO_PHONE, studio.phone);
    QLineEdit* address = field(Message::STUDIO_ADDRESS, studio.address);
    QLineEdit* note = field(Message::STUDIO_NOTE, studio.note);
    // This field takes the focus when the studio's details are already set; otherwise the studio's
    // name does.
    QLineEdit* customerName = field(Message::CUSTOMER_NAME, customer);
    (studio.isSet() ? customerName : name)->setFocus();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so cancelling leaves both of the caller's values as they were.
    // Surrounding spaces are dropped, and a field of spaces alone becomes empty.
    studio = { name->text().trimmed(), phone->text().trimmed(), address->text().trimmed(),
        note->text().trimmed() };
    customer = customerName->text().trimmed();
    return true;
}

SaveChoice WidgetDialogs::askToSave(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(Message::SAVE.toString(), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(Message::DISCARD.toString(), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(Message::CANCEL.toString(), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape or closing the window then counts as a click on cancel.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    // Anything but a click on save or discard ends as Cancel, so a dismissed box never discards
    // work.
    return box.clickedButton() == discard ? SaveChoice::Discard : SaveChoice::Cancel;
}

bool WidgetDialogs::askYesNo(QWidget* parent, const QString& text, const QString& yes, const QString& no)
{
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::NoButton, parent);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::YesRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::NoRole);
    // Unlike in confirm, Enter takes the yes answer here, while Escape still means no.
    box.setDefaultButton(yesButton);
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

} // namespace cmcheck
