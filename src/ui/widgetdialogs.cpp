#include "widgetdialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace cmcheck {

QString WidgetDialogs::chooseFolder(QWidget* parent, const QString& title)
{
    return QFileDialog::getExistingDirectory(
        parent, title, QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void WidgetDialogs::showMessage(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QString(), text);
}

} // namespace cmcheck
