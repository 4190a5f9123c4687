#include "app/desktopprogram.h"

#include <QApplication>

// cmcheck, the desktop program: reads no command line, ends with code 0 when its window is
// closed.
int main(int argc, char* argv[])
{
    const auto application = cmcheck::DesktopProgram::startApplication(argc, argv);
    const cmcheck::DesktopProgram program(QCoreApplication::applicationDirPath());
    QApplication::exec();
    return 0;
}
