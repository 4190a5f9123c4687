/*
 * Works on the path strings alone: nothing here checks that a folder or file exists.
 */
#include "savesuggestion.h"

#include <QDir>
#include <QFileInfo>

namespace cmcheck {

QString suggestedSavePath(const QString& lastFolder, const QString& scannedFolder, const QString& ending,
    const QString& fallbackName)
{
    // Cleaning drops a trailing slash, without which "/a/b/" would give an empty folder name
    // instead of "b".
    const QString scanned
        = scannedFolder.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(scannedFolder));
    const QString folderName = scanned.isEmpty() ? QString() : QFileInfo(scanned).fileName();
    const QString name = folderName.isEmpty() ? fallbackName : folderName + ending;
    const QString start = lastFolder.isEmpty() ? scanned : lastFolder;
    return start.isEmpty() ? name : QDir(start).filePath(name);
}

} // namespace cmcheck
