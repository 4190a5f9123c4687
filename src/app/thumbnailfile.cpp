/*
 * Decodes one picture, checks that the output name is free, then writes the PNG; each step returns
 * early with its own result, and error is set only for NotWritten.
 */
#include "thumbnailfile.h"

#include "preview/picturedecoder.h"

#include <QFileInfo>
#include <QSaveFile>

namespace cmcheck {

ThumbnailResult writeThumbnailFile(
    const QString& file, const QString& output, int longestSide, QString& error)
{
    const DecodedPicture picture = decodePicture(file, QSize(longestSide, longestSide));
    // Tested first, since the next check would turn it into Unreadable.
    if (picture.outcome == DecodeOutcome::TooLarge)
        return ThumbnailResult::TooLarge;
    if (picture.outcome != DecodeOutcome::Decoded || picture.image.isNull())
        return ThumbnailResult::Unreadable;
    // Looked at again just before writing: a name taken meanwhile is never replaced.
    if (QFileInfo::exists(output) || QFileInfo(output).isSymLink()) {
        error = QStringLiteral("已存在");
        return ThumbnailResult::NotWritten;
    }
    QSaveFile saved(output);
    // commit() runs only after a complete save; otherwise QSaveFile drops its temporary file and
    // output never appears half written.
    if (!saved.open(QIODevice::WriteOnly) || !picture.image.save(&saved, "PNG") || !saved.commit()) {
        error = saved.errorString();
        return ThumbnailResult::NotWritten;
    }
    return ThumbnailResult::Written;
}

} // namespace cmcheck
