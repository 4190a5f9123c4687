#include "catalogue/threadusage.h"
#include "cli/clirunner.h"
#include "cli/standardstreams.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <string_view>

namespace {

// cmcheck-quote, installed beside this program so that both choose the same data folder; it
// runs the commands that need Qt Gui.
QString quoteProgram()
{
    return QStandardPaths::findExecutable(
        QStringLiteral("cmcheck-quote"), { QCoreApplication::applicationDirPath() });
}

} // namespace

// cmcheck-cli links no GUI module, so that every scan starts quickly. A quote, whose PDF lays
// out its text with fonts, thumbnails, which are images, and print files, whose pictures may
// need Qt's decoders, run in cmcheck-quote, the same commands with graphics loaded; its output
// and exit code are this program's.
int main(int argc, char* argv[])
{
    cmcheck::limitAllocatorArenas();
    QCoreApplication app(argc, argv);
    // The same name as the window, so that both find the same per-user data directory.
    QCoreApplication::setApplicationName(QStringLiteral("cmcheck"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const std::string_view command = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    if (command == "quote" || command == "thumbnail" || command == "prepare") {
        const QString program = quoteProgram();
        QProcess quote;
        quote.setProcessChannelMode(QProcess::ForwardedChannels);
        quote.setInputChannelMode(QProcess::ForwardedInputChannel);
        const std::unique_ptr<QIODevice> errDevice = cmcheck::openStandardStream(stderr);
        QTextStream err(errDevice.get());
        if (!program.isEmpty()) {
            quote.start(program, arguments);
            if (quote.waitForStarted(-1)) {
                quote.waitForFinished(-1);
                if (quote.exitStatus() == QProcess::NormalExit)
                    return quote.exitCode();
                // It ran and died: say so with its code (the signal), not that it cannot run.
                err << "cmcheck-cli: cmcheck-quote crashed (code " << quote.exitCode()
                    << "); its output may not have been written\n";
                return cmcheck::EXIT_FAILED;
            }
        }
        err << "cmcheck-cli: cannot run cmcheck-quote, which writes quotes, thumbnails and print files"
            << (program.isEmpty() ? QStringLiteral(" (not found beside this program)")
                                  : QStringLiteral(" (%1)").arg(quote.errorString()))
            << '\n';
        return cmcheck::EXIT_FAILED;
    }
    return cmcheck::runCliOnStandardStreams(arguments, QCoreApplication::applicationDirPath());
}
