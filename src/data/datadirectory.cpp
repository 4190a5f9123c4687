#include "datadirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace cmcheck {

namespace {

    // Asks the file system itself: permission bits and access lists do not tell the whole story.
    bool canCreateFilesIn(const QString& dir)
    {
        if (dir.isEmpty() || !QFileInfo(dir).isDir())
            return false;
        QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".cmcheck-write-test-XXXXXX")));
        return probe.open();
    }

    // An installed program keeps its data per user, also where it could write beside itself
    // (an installer run as administrator): the window and cmcheck-cli, elevated or not, then
    // always share one set of files. Installed is bin/ beside share/cmcheck/ (a package), or a
    // folder that the Windows installer marked with INSTALLED_MARK.
    bool isInstalledLayout(const QString& programDir)
    {
        if (programDir.isEmpty())
            return false;
        const QDir dir(programDir);
        return QFileInfo(dir.filePath(QStringLiteral(CMCHECK_INSTALLED_SHARE))).isDir()
            || QFileInfo(dir.filePath(INSTALLED_MARK.toString())).isFile();
    }

} // namespace

QString chooseDataDirectory(const QString& programDir)
{
    if (!isInstalledLayout(programDir) && canCreateFilesIn(programDir))
        return QDir::cleanPath(programDir);
    QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (QCoreApplication::applicationName().isEmpty()) // never the shared data directory itself
        perUser = QDir(perUser).filePath(QStringLiteral("cmcheck"));
    // A failure here shows later, when a data file cannot be created in it.
    QDir().mkpath(perUser);
    return perUser;
}

} // namespace cmcheck
