#include "desktopplatform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifdef CMCHECK_REVEAL_OVER_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace cmcheck {

namespace {

#ifdef CMCHECK_REVEAL_OVER_DBUS
    // A file manager that is started for the call has this long to answer.
    constexpr int REVEAL_TIMEOUT_MS = 5000;
#endif

    bool openContainingFolder(const QString& path)
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    }

} // namespace

bool DesktopPlatform::revealFile(const QString& path)
{
#if defined(Q_OS_WIN)
    // Explorer wants the quotes after "/select,", so the tail is written as it is, not quoted
    // as a whole; a Windows path cannot hold a quote.
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    explorer.setNativeArguments(QStringLiteral("/select,\"") + QDir::toNativeSeparators(path) + u'"');
    return explorer.startDetached() || openContainingFolder(path);
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), { QStringLiteral("-R"), path })
        || openContainingFolder(path);
#elif defined(CMCHECK_REVEAL_OVER_DBUS)
    // The freedesktop file manager interface selects the file; without one, the folder opens.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openContainingFolder(path);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList { QUrl::fromLocalFile(path).toString() } << QString();
    // Waited for, so that a failure can be told; a missing service answers at once.
    const QDBusMessage reply = bus.call(call, QDBus::Block, REVEAL_TIMEOUT_MS);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return openContainingFolder(path);
    return true;
#else
    return openContainingFolder(path);
#endif
}

bool DesktopPlatform::openAddress(const QUrl& address) { return QDesktopServices::openUrl(address); }

} // namespace cmcheck
