/*
 * Decides which thumbnail path a loading thread gets next. Paths come in through ask() and
 * setView(), leave through take(), which marks them under way, and are released by finish().
 * Waiting and being wanted are separate: a path under way no longer waits, yet isWanted() holds
 * for it while it is the one asked for or in some view, which lets its load run on.
 */
#include "thumbnailqueue.h"

namespace cmcheck {

void ThumbnailQueue::ask(const QString& path, const QString& keptKey)
{
    m_asked = path;
    m_askedKey = keptKey;
    // A path already under way is not queued again, but as m_asked it still counts as wanted.
    m_askedWaiting = !path.isEmpty() && !m_underWay.contains(path);
}

void ThumbnailQueue::setView(quintptr list, QStringList shown, QStringList ahead)
{
    if (shown.isEmpty() && ahead.isEmpty()) {
        m_views.erase(list);
        return;
    }
    View& view = m_views[list];
    const QSet<QString> onScreen(shown.cbegin(), shown.cend());
    // Gathered before the lists are trimmed, so loads under way stay wanted: with A under way,
    // shown A, B and ahead B, C leave B and C waiting, but paths holds all three.
    view.paths = onScreen;
    view.paths.unite(QSet<QString>(ahead.cbegin(), ahead.cend()));
    shown.removeDuplicates();
    ahead.removeDuplicates();
    shown.removeIf([this](const QString& path) { return m_underWay.contains(path); });
    ahead.removeIf([this, &onScreen](
                       const QString& path) { return m_underWay.contains(path) || onScreen.contains(path); });
    view.shown = std::move(shown);
    view.ahead = std::move(ahead);
}

std::optional<QString> ThumbnailQueue::take()
{
    QString path;
    if (m_askedWaiting) {
        m_askedWaiting = false;
        path = m_asked;
        // Recorded only for an asked path; one taken from a view has no key here and is decoded in
        // any case.
        if (!m_askedKey.isEmpty())
            m_checked.insert(path, m_askedKey);
    }
    // Every list's rows in view before any list's next screen.
    for (QStringList View::*part : { &View::shown, &View::ahead }) {
        // Once a path is found the inner loop takes no more, so the other lists keep theirs.
        for (auto& [list, view] : m_views) {
            QStringList& waiting = view.*part;
            while (path.isEmpty() && !waiting.isEmpty()) {
                path = waiting.takeFirst();
                if (m_underWay.contains(path))
                    path.clear();
            }
        }
    }
    if (path.isEmpty())
        return std::nullopt;
    // Taken for one list, it is not taken again for another.
    for (auto& [list, view] : m_views) {
        view.shown.removeAll(path);
        view.ahead.removeAll(path);
    }
    m_underWay.insert(path);
    return path;
}

void ThumbnailQueue::finish(const QString& path)
{
    m_underWay.remove(path);
    m_checked.remove(path);
}

bool ThumbnailQueue::isWanted(const QString& path) const
{
    if (!m_asked.isEmpty() && path == m_asked)
        return true;
    for (const auto& [list, view] : m_views) {
        if (view.paths.contains(path))
            return true;
    }
    return false;
}

QStringList ThumbnailQueue::waiting() const
{
    // Each path is listed once, even when several lists wait for it: the loader starts threads by
    // this count.
    QStringList paths;
    if (m_askedWaiting)
        paths << m_asked;
    for (QStringList View::*part : { &View::shown, &View::ahead }) {
        for (const auto& [list, view] : m_views) {
            for (const QString& path : view.*part) {
                if (!m_underWay.contains(path) && !paths.contains(path))
                    paths << path;
            }
        }
    }
    return paths;
}

// Must agree with take(): the loading threads sleep until this is true, and would spin if take()
// then found nothing.
bool ThumbnailQueue::hasWaiting() const
{
    if (m_askedWaiting)
        return true;
    for (const auto& [list, view] : m_views) {
        for (const QStringList* part : { &view.shown, &view.ahead }) {
            for (const QString& path : *part) {
                if (!m_underWay.contains(path))
                    return true;
            }
        }
    }
    return false;
}

} // namespace cmcheck
