#include "desktopplatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef CMCHECK_REVEAL_OVER_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

namespace cmcheck {

namespace {

    void openContainingFolder(const QString& path)
    {
        // Not examined: without a file manager nothing happens.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }

} // namespace

void DesktopPlatform::revealFile(const QString& path)
{
#if defined(Q_OS_WIN)
    // Explorer wants the quotes after "/select,", so the tail is written as it is, not quoted
    // as a whole; a Windows path cannot hold a quote.
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    explorer.setNativeArguments(QStringLiteral("/select,\"") + QDir::toNativeSeparators(path) + u'"');
    explorer.startDetached();
#elif defined(Q_OS_MACOS)
    QProcess::startDetached(QStringLiteral("open"), { QStringLiteral("-R"), path });
#elif defined(CMCHECK_REVEAL_OVER_DBUS)
    // The freedesktop file manager interface selects the file; without one, the folder opens.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList { QUrl::fromLocalFile(path).toString() } << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher* done) {
            if (done->isError())
                openContainingFolder(path);
            done->deleteLater();
        });
#else
    openContainingFolder(path);
#endif
}

void DesktopPlatform::openAddress(const QUrl& address)
{
    // Not examined: without a browser nothing happens.
    QDesktopServices::openUrl(address);
}

} // namespace cmcheck
