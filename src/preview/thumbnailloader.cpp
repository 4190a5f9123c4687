#include "thumbnailloader.h"

namespace cmcheck {

ThumbnailLoader::ThumbnailLoader(qsizetype cacheBytes, QObject* parent)
    : QObject(parent)
    , m_cache(cacheBytes)
{
    // Queued: the worker emits on its own thread, the cache is this thread's.
    connect(&m_worker, &DecodeWorker::decoded, this, [this](const QString& path, QSize, const QImage& image) {
        m_cache.insert(path, image);
        emit ready(path);
    });
}

std::optional<QImage> ThumbnailLoader::thumbnail(const QString& path)
{
    if (std::optional<QImage> kept = m_cache.find(path))
        return kept;
    m_worker.request(path, QSize(LONGEST_SIDE, LONGEST_SIDE));
    return std::nullopt;
}

} // namespace cmcheck
