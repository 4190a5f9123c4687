#include "settingsfile.h"

#include <QDir>

namespace cmcheck {

QString settingsFilePath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QString::fromLatin1(SETTINGS_FILE_NAME));
}

} // namespace cmcheck
