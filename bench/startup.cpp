// Start-up of the desktop program: builds the window exactly as cmcheck's main() does, shows
// it, and ends as soon as the event loop has run once with the window on screen. Timed from
// outside (bench/run.sh), the whole run is the time to a shown window, as a cold start of
// cmcheck would take, plus a quick exit.
//
//   cmcheck-startup

#include "data/datadirectory.h"
#include "ui/appearance.h"
#include "ui/desktopplatform.h"
#include "ui/desktopwebview.h"
#include "ui/mainwindow.h"
#include "ui/webcontent.h"
#include "ui/widgetdialogs.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    cmcheck::prepareWebViewProcess();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cmcheck"));
    cmcheck::setUpApplication(application);
    cmcheck::WidgetDialogs dialogs;
    cmcheck::DesktopPlatform desktop;
    const QString programDir = QCoreApplication::applicationDirPath();
    const cmcheck::PagesLocation pages = cmcheck::findPages(programDir);
    const QString dataDir = cmcheck::chooseDataDirectory(pages.installed ? QString() : programDir);
    cmcheck::MainWindow window(
        dialogs, desktop, dataDir, { cmcheck::WebLinks(pages.dir), cmcheck::defaultWebViewFactory() });
    window.show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    QApplication::exec();
    return window.isVisible() ? 0 : 1;
}
