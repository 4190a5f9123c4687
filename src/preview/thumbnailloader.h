#pragma once

#include "picturedecoder.h"
#include "thumbnailcache.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace cmcheck {

// Decodes one thumbnail; called on the loader's threads, several at once.
using ThumbnailDecode
    = std::function<DecodedPicture(const QString& path, QSize bound, const DecodeCancelled& cancelled)>;

// The thumbnails of the lists' tooltips: decoded off the window's thread and kept in a cache of
// bounded size by path, file size and modification time (a file changed since is decoded
// again). Its answers come from what it keeps, never from the file system, where each look at
// a file on a share is a round trip: the files' sizes and times are read on the loading threads.
// The picture asked for last comes first, then the rows a list shows, then the next screen the
// way it scrolls (ThumbnailQueue); several load at once, as each read from a network share
// waits for the server. Used from the window's thread only.
class ThumbnailLoader final : public QObject {
    Q_OBJECT

public:
    // The longest side of a thumbnail, in pixels.
    static constexpr int LONGEST_SIDE = 256;
    // Loads under way at once: enough to hide a share's round trips, few enough that the
    // rows in view are not held up by the screen after them.
    static constexpr int LOADS_IN_FLIGHT = 4;

    explicit ThumbnailLoader(
        qsizetype cacheBytes = ThumbnailCache::DEFAULT_CAPACITY, QObject* parent = nullptr);
    // With decode in place of decodePicture, on at most loads threads (tests).
    ThumbnailLoader(ThumbnailDecode decode, int loads,
        qsizetype cacheBytes = ThumbnailCache::DEFAULT_CAPACITY, QObject* parent = nullptr);
    // Loads under way end unseen; it waits for them only briefly (DecodeWorker::STOP_WAIT).
    ~ThumbnailLoader() override;
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // The thumbnail of path when it has been decoded (a null image: it cannot be); otherwise
    // nothing, and path is decoded before any other, in place of one asked for earlier and not
    // yet begun. A kept thumbnail is checked in the same place: when the file has changed since,
    // it is decoded again and ready() says so.
    [[nodiscard]] std::optional<QImage> thumbnail(const QString& path);
    // The thumbnail of path when one has been decoded, without asking for one; nothing when
    // none is kept or the picture could not be decoded.
    [[nodiscard]] std::optional<QImage> keptThumbnail(const QString& path);
    // Whether path's thumbnail, as last decoded, could not be made because the picture is
    // beyond the decode budget (its thumbnail is then a null image).
    [[nodiscard]] bool isTooLarge(const QString& path) const;

    // The pictures of the rows list shows, then of its next screen, each in the order to load
    // them, after anything asked for with thumbnail() and after every list's rows in view.
    // Replaces the rows list gave last time: those not given again are not loaded, and a load
    // of one under way is cancelled where the format allows. Pictures kept already are not
    // loaded again (found without asking the file system). Empty lists: list shows none.
    void showRows(quintptr list, const QStringList& shown, const QStringList& ahead);

    [[nodiscard]] const ThumbnailCache& cache() const { return m_cache; }

signals:
    // path's thumbnail is now in the cache.
    void ready(const QString& path);

private:
    // What the loading threads share with the loader; it outlives the loader while a load ends.
    struct Shared;

    void keep(const QString& path, const QString& key, const QImage& image, DecodeOutcome outcome);
    void wake();

    ThumbnailCache m_cache;
    QSet<QString> m_tooLarge; // paths of pictures beyond the decode budget, as last decoded
    QHash<QString, QString> m_keptKeys; // path → the cache key it was last kept under
    std::shared_ptr<Shared> m_shared;
};

} // namespace cmcheck
