// Feeds arbitrary bytes to the preview decoders (thumbnails and the quick look): every file
// ends as decoded, unreadable or too large, and a decoded picture is never larger than asked.
#include "preview/picturedecoder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// The decoders read a file as the window does: the input is written to one first.
const QString& picturePath()
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("picture"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        QFile file(picturePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
                != static_cast<qint64>(size))
            return 0; // the machine's disk, not the input
    }
    const QSize bound(256, 256);
    const cmcheck::DecodedPicture picture = cmcheck::decodePicture(picturePath(), bound);
    const bool decoded = picture.outcome == cmcheck::DecodeOutcome::Decoded;
    if (decoded == picture.image.isNull())
        __builtin_trap(); // a picture exactly when decoded
    if (decoded && (picture.image.width() > bound.width() || picture.image.height() > bound.height()))
        __builtin_trap();
    return 0;
}
