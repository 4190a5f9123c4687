#include "data/datadirectory.h"
#include "ui/appearance.h"
#include "ui/desktopplatform.h"
#include "ui/mainwindow.h"
#include "ui/widgetdialogs.h"

#include <QApplication>

// cmcheck, the desktop program: reads no command line, ends with code 0 when its window is
// closed.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Names the per-user data directory, shared with cmcheck-cli.
    QCoreApplication::setApplicationName(QStringLiteral("cmcheck"));
    cmcheck::setUpApplication(application);
    cmcheck::WidgetDialogs dialogs;
    cmcheck::DesktopPlatform desktop;
    cmcheck::MainWindow window(
        dialogs, desktop, cmcheck::chooseDataDirectory(QCoreApplication::applicationDirPath()));
    window.show();
    QApplication::exec();
    return 0;
}
