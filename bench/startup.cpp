// Start-up of the desktop program: starts it through DesktopProgram, as cmcheck's main() does,
// and ends as soon as the event loop has run once with the window on screen. Timed from
// outside (bench/run.sh), the whole run is the time to a shown window, as a cold start of
// cmcheck would take, plus a quick exit.
//
//   cmcheck-startup

#include "app/desktopprogram.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    const auto application = cmcheck::DesktopProgram::startApplication(argc, argv);
    const cmcheck::DesktopProgram program(QCoreApplication::applicationDirPath());
    // Read before quitting: Qt 6's quit() closes the windows.
    bool shown = false;
    QTimer::singleShot(0, application.get(), [&program, &shown] {
        shown = program.window().isVisible();
        QCoreApplication::quit();
    });
    QApplication::exec();
    return shown ? 0 : 1;
}
