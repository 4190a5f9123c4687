/*
 * Goes through the dropped URLs in order and stops at the first local one that exists, passing
 * over web links and vanished paths.
 */
#include "droppedfolder.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace cmcheck {

QString droppedFolder(const QMimeData& data)
{
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo item(url.toLocalFile());
        if (item.isDir())
            return item.absoluteFilePath();
        if (item.exists())
            return item.absolutePath();
    }
    return {};
}

} // namespace cmcheck
