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

} // namespace

QString chooseDataDirectory(const QString& programDir)
{
    if (canCreateFilesIn(programDir))
        return QDir::cleanPath(programDir);
    QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (QCoreApplication::applicationName().isEmpty()) // never the shared data directory itself
        perUser = QDir(perUser).filePath(QStringLiteral("cmcheck"));
    // A failure here shows later, when a data file cannot be created in it.
    QDir().mkpath(perUser);
    return perUser;
}

} // namespace cmcheck
