// The window's memory while it rests on one file: the window opened over a data folder of its
// own, a folder holding only FILE listed, then the pointer resting on the file's name (its
// thumbnail in the tooltip) and the quick look opened on it, each given SETTLE_MS to decode.
// Prints the resident memory at rest before the preview (the idle figure), the peak while
// resting on the file (VmHWM), and the difference, in KiB; and on stderr the time from
// Shift+Space to the quick look holding the picture itself (not its embedded preview).
//
//   cmcheck-windowrest FILE [SETTLE_MS]          (1500 ms)
//
// The folder is made beside FILE and holds a hard link to it, so a sparse file costs nothing.

#include "recordingdesktop.h"
#include "scripteddialogs.h"
#include "ui/mainwindow.h"
#include "ui/quicklookwindow.h"
#include "ui/reportlist.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it is not there.
long long statusKib(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Runs the event loop for ms.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: cmcheck-windowrest FILE [SETTLE_MS]\n");
        return 2;
    }
    const QFileInfo file(QString::fromLocal8Bit(argv[1]));
    const int settleMs = argc > 2 ? std::atoi(argv[2]) : 1500;
    QTemporaryDir folder(file.absolutePath() + QStringLiteral("/rest-XXXXXX"));
    QTemporaryDir dataDir;
    std::error_code error;
    std::filesystem::create_hard_link(QFile::encodeName(file.absoluteFilePath()).toStdString(),
        QFile::encodeName(QDir(folder.path()).filePath(file.fileName())).toStdString(), error);
    if (!folder.isValid() || !dataDir.isValid() || error) {
        std::fprintf(stderr, "cannot list %s in a folder of its own\n", qPrintable(file.filePath()));
        return 1;
    }

    cmcheck::test::ScriptedDialogs dialogs;
    cmcheck::test::RecordingDesktop desktop;
    cmcheck::MainWindow window(dialogs, desktop, dataDir.path());
    window.show();
    dialogs.answerFolder(folder.path());
    window.form().chooseFolderAction->trigger();
    QElapsedTimer scan;
    scan.start();
    while (window.pictures().rowCount() == 0 && scan.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle(settleMs);
    const long long idle = statusKib("VmRSS");

    // The pointer rests on the name: the tooltip asks for the thumbnail.
    cmcheck::ReportList* list = window.form().pictureList;
    list->selectRow(0);
    const QModelIndex name = list->model()->index(0, 0);
    const QPoint at = list->visualRect(name).center();
    QHelpEvent rest(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &rest);
    settle(settleMs);
    // Then the quick look on it, as Shift+Space opens it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier);
    QElapsedTimer opening;
    opening.start();
    QCoreApplication::sendEvent(list, &press);
    const auto shown = [&window] {
        const cmcheck::QuickLookWindow* look = window.quickLook();
        return look != nullptr && (!look->picture().isNull() || look->cannotPreview());
    };
    while (!shown() && opening.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    std::fprintf(stderr, "picture shown %.1f ms after Shift+Space\n",
        static_cast<double>(opening.nsecsElapsed()) / 1e6);
    settle(settleMs);
    const long long peak = statusKib("VmHWM");
    std::printf("%lld %lld %lld\n", idle, peak, peak - idle);
    return 0;
}
