#include "cli/clirunner.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <string_view>

int main(int argc, char* argv[])
{
    // A quote's PDF lays out its text with fonts, which need a QGuiApplication; it draws on the
    // offscreen platform, so no display is needed.
    const bool paints = argc > 1 && std::string_view(argv[1]) == "quote";
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = paints ? std::make_unique<QGuiApplication>(argc, argv)
                                                         : std::make_unique<QCoreApplication>(argc, argv);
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
