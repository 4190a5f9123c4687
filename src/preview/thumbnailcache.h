#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <optional>

namespace cmcheck {

// Thumbnails decoded so far, by path, within a bound on the bytes they hold: when a new one
// does not fit, the least recently used go first. A picture that cannot be decoded is kept as
// a null image, so it is not tried again on every hover.
class ThumbnailCache {
public:
    static constexpr qsizetype DEFAULT_CAPACITY = 64 * 1024 * 1024;

    explicit ThumbnailCache(qsizetype capacityBytes = DEFAULT_CAPACITY);

    // The thumbnail kept for path, which now counts as the most recently used; nothing when
    // none is kept.
    [[nodiscard]] std::optional<QImage> find(const QString& path);
    // Keeps image for path in place of what was kept, then lets the least recently used go
    // until the rest fits. An image larger than the whole capacity is not kept.
    void insert(const QString& path, const QImage& image);
    void clear();
    // Whether a thumbnail is kept for path, without counting as a use.
    [[nodiscard]] bool contains(const QString& path) const { return m_index.contains(path); }

    [[nodiscard]] qsizetype bytes() const { return m_bytes; }
    [[nodiscard]] qsizetype capacity() const { return m_capacity; }
    [[nodiscard]] qsizetype count() const { return m_index.size(); }

    // What one entry costs: the image's pixels and the path, plus a little for the entry.
    [[nodiscard]] static qsizetype costOf(const QString& path, const QImage& image);

private:
    struct Entry {
        QString path;
        QImage image;
        qsizetype cost = 0;
    };
    using Entries = std::list<Entry>;

    void remove(Entries::iterator entry);

    qsizetype m_capacity;
    qsizetype m_bytes = 0;
    Entries m_entries; // the most recently used first
    QHash<QString, Entries::iterator> m_index;
};

} // namespace cmcheck
