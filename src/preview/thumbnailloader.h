#pragma once

#include "decodeworker.h"
#include "thumbnailcache.h"

#include <QObject>
#include <QSet>

#include <optional>

namespace cmcheck {

// The thumbnails of the lists' tooltips: decoded lazily off the window's thread, the latest
// asked for first, and kept in a cache of bounded size by path, file size and modification time
// (a file changed since is decoded again). Used from the window's thread only.
class ThumbnailLoader final : public QObject {
    Q_OBJECT

public:
    // The longest side of a thumbnail, in pixels.
    static constexpr int LONGEST_SIDE = 256;

    explicit ThumbnailLoader(
        qsizetype cacheBytes = ThumbnailCache::DEFAULT_CAPACITY, QObject* parent = nullptr);

    // The thumbnail of path when it has been decoded (a null image: it cannot be); otherwise
    // nothing, and path is decoded next, in place of any asked for earlier and not yet begun.
    [[nodiscard]] std::optional<QImage> thumbnail(const QString& path);
    // The thumbnail of path when one has been decoded, without asking for one; nothing when
    // none is kept or the picture could not be decoded.
    [[nodiscard]] std::optional<QImage> keptThumbnail(const QString& path);
    // Whether path's thumbnail could not be made because the picture is beyond the decode
    // budget (its thumbnail is then a null image).
    [[nodiscard]] bool isTooLarge(const QString& path) const;

    [[nodiscard]] const ThumbnailCache& cache() const { return m_cache; }

signals:
    // path's thumbnail is now in the cache.
    void ready(const QString& path);

private:
    ThumbnailCache m_cache;
    QSet<QString> m_tooLarge; // cache keys of pictures beyond the decode budget
    DecodeWorker m_worker;
};

} // namespace cmcheck
