#include "cli/clirunner.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The same name as the window, so that both find the same per-user data directory.
    QCoreApplication::setApplicationName(QStringLiteral("cmcheck"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = cmcheck::runCli(
        QCoreApplication::arguments().mid(1), out, err, QCoreApplication::applicationDirPath());
    out.flush();
    err.flush();
    return code;
}
