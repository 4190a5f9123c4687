/*
 * Pairs a list in order of use with a hash of iterators into it, so that finding, promoting and
 * evicting need no search. The list, the hash and the byte total must change together.
 */
#include "thumbnailcache.h"

namespace cmcheck {

ThumbnailCache::ThumbnailCache(qsizetype capacityBytes)
    : m_capacity(capacityBytes)
{
}

qsizetype ThumbnailCache::costOf(const QString& path, const QImage& image)
{
    constexpr qsizetype ENTRY_BYTES = 128;
    return image.sizeInBytes() + path.size() * static_cast<qsizetype>(sizeof(QChar)) + ENTRY_BYTES;
}

std::optional<QImage> ThumbnailCache::find(const QString& path)
{
    const auto found = m_index.constFind(path);
    if (found == m_index.constEnd())
        return std::nullopt;
    // Splicing relinks the node without copying it, so the iterator in the hash stays valid.
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return m_entries.front().image;
}

void ThumbnailCache::insert(const QString& path, const QImage& image)
{
    // The old entry goes even when the new image proves too large to keep.
    if (const auto found = m_index.constFind(path); found != m_index.constEnd())
        remove(*found);
    const qsizetype cost = costOf(path, image);
    if (cost > m_capacity)
        return;
    // Ends before the list runs empty, since cost alone fits.
    while (m_bytes + cost > m_capacity)
        remove(std::prev(m_entries.end()));
    m_entries.push_front({ path, image, cost });
    m_index.insert(path, m_entries.begin());
    m_bytes += cost;
}

void ThumbnailCache::clear()
{
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

void ThumbnailCache::remove(Entries::iterator entry)
{
    m_bytes -= entry->cost;
    // Must precede the erase, which destroys path.
    m_index.remove(entry->path);
    m_entries.erase(entry);
}

} // namespace cmcheck
