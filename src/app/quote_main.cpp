#include "cli/clirunner.h"
#include "order/quoteexport.h"
#include "order/quotepdf.h"

#include <QGuiApplication>
#include <QStringList>

// cmcheck-quote: cmcheck-cli's commands with Qt Gui loaded, which a quote's PDF needs for its
// fonts. cmcheck-cli hands its quote command here; it draws on the offscreen platform, so no
// display is needed, whatever platform the environment names (xcb without a display would
// stop every quote).
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cmcheck"));
    cmcheck::installQuotePdfWriter(cmcheck::writeQuotePdf);
    // Installed beside cmcheck-cli, so the data folder chosen from here is the same.
    return cmcheck::runCliOnStandardStreams(
        QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath());
}
