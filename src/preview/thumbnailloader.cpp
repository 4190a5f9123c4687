#include "thumbnailloader.h"

#include <QDateTime>
#include <QFileInfo>

namespace cmcheck {

namespace {

    // A thumbnail is kept for the file as it is: its path, size and modification time, so that
    // a file retouched since is decoded again.
    QString cacheKey(const QString& path)
    {
        const QFileInfo file(path);
        return path + u'\n' + QString::number(file.size()) + u'\n'
            + QString::number(file.lastModified().toMSecsSinceEpoch());
    }

} // namespace

ThumbnailLoader::ThumbnailLoader(qsizetype cacheBytes, QObject* parent)
    : QObject(parent)
    , m_cache(cacheBytes)
{
    // Queued: the worker emits on its own thread, the cache is this thread's.
    connect(&m_worker, &DecodeWorker::decoded, this,
        [this](const QString& path, QSize, const QImage& image, DecodeOutcome outcome) {
            const QString key = cacheKey(path);
            if (outcome == DecodeOutcome::TooLarge)
                m_tooLarge.insert(key);
            else
                m_tooLarge.remove(key);
            m_cache.insert(key, image);
            emit ready(path);
        });
}

std::optional<QImage> ThumbnailLoader::thumbnail(const QString& path)
{
    if (std::optional<QImage> kept = m_cache.find(cacheKey(path)))
        return kept;
    m_worker.request(path, QSize(LONGEST_SIDE, LONGEST_SIDE));
    return std::nullopt;
}

std::optional<QImage> ThumbnailLoader::keptThumbnail(const QString& path)
{
    std::optional<QImage> kept = m_cache.find(cacheKey(path));
    if (kept && kept->isNull())
        return std::nullopt;
    return kept;
}

bool ThumbnailLoader::isTooLarge(const QString& path) const { return m_tooLarge.contains(cacheKey(path)); }

} // namespace cmcheck
