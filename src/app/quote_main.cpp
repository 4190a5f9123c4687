#include "cli/clirunner.h"
#include "cli/commands.h"
#include "order/quoteexport.h"
#include "order/quotepdf.h"
#include "preview/printpicturedecoder.h"
#include "printing/printsource.h"
#include "thumbnailfile.h"

#include <QGuiApplication>
#include <QStringList>

// cmcheck-quote: cmcheck-cli's commands with Qt Gui loaded, which a quote's PDF needs for its
// fonts, a thumbnail for its image and a print file for the pictures only Qt's decoders read
// (WebP, HEIF, BMP, GIF, PSD). cmcheck-cli hands its quote, thumbnail and prepare commands here. It needs no
// display, whatever platform the environment names (xcb without a display would stop every quote): on Windows
// it takes the system's own platform, which needs none, elsewhere the offscreen one.
int main(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    qputenv("QT_QPA_PLATFORM", "windows");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cmcheck"));
    cmcheck::installQuotePdfWriter(cmcheck::writeQuotePdf);
    cmcheck::installThumbnailWriter(cmcheck::writeThumbnailFile);
    cmcheck::installWholePictureDecoder(cmcheck::decodePrintPicture);
    cmcheck::installCommand(cmcheck::PREPARE_COMMAND);
    // Installed beside cmcheck-cli, so the data folder chosen from here is the same.
    return cmcheck::runCliOnStandardStreams(
        QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath());
}
