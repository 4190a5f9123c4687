#include "widgetdialogs.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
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
        return QMessageBox::Information;
    }

} // namespace

QString WidgetDialogs::chooseFolder(QWidget* parent, const QString& title)
{
    return QFileDialog::getExistingDirectory(
        parent, title, QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void WidgetDialogs::showMessage(QWidget* parent, const QString& text, MessageKind kind)
{
    QMessageBox box(iconOf(kind), QString(), text, QMessageBox::Ok, parent);
    // A path or an address in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Left to itself the box wraps at half the screen, anywhere in a Chinese word or a path.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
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

} // namespace cmcheck
