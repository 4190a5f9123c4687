#include "data/datadirectory.h"
#include "ui/appearance.h"
#include "ui/desktopplatform.h"
#include "ui/desktopwebview.h"
#include "ui/mainwindow.h"
#include "ui/webcontent.h"
#include "ui/widgetdialogs.h"

#include <QApplication>

// cmcheck, the desktop program: reads no command line, ends with code 0 when its window is
// closed.
int main(int argc, char* argv[])
{
    cmcheck::prepareWebViewProcess();
    QApplication application(argc, argv);
    // Names the per-user data directory, shared with cmcheck-cli.
    QCoreApplication::setApplicationName(QStringLiteral("cmcheck"));
    cmcheck::setUpApplication(application);
    cmcheck::WidgetDialogs dialogs;
    cmcheck::DesktopPlatform desktop;
    const QString programDir = QCoreApplication::applicationDirPath();
    const cmcheck::PagesLocation pages = cmcheck::findPages(programDir);
    // An installed program keeps its data per user, also where it could write beside itself.
    const QString dataDir = cmcheck::chooseDataDirectory(pages.installed ? QString() : programDir);
    cmcheck::MainWindow window(
        dialogs, desktop, dataDir, { cmcheck::WebLinks(pages.dir), cmcheck::defaultWebViewFactory() });
    window.show();
    QApplication::exec();
    return 0;
}
