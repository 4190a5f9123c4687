#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace cmcheck {

// The order thumbnails are loaded in: the picture asked for last (the one under the pointer)
// first, then the rows each list shows top to bottom, then the next screen of each the way it
// scrolls. A list's new view replaces the rows it queued before, so rows scrolled away are
// never loaded; a load under way is not taken twice. No threads: the loader keeps it under its
// lock.
class ThumbnailQueue {
public:
    // path is loaded before anything else, in place of a path asked for before and not begun.
    // With keptKey (the key its thumbnail is kept under), the load first reads the file's key
    // again and decodes only when it differs: a file retouched since is shown anew.
    void ask(const QString& path, const QString& keptKey = {});
    // The rows list now shows and its next screen, each in the order to load them; what either
    // held before and has not begun is dropped. Two empty lists: the list shows nothing.
    void setView(quintptr list, QStringList shown, QStringList ahead);

    // The next path to load, now under way; nothing when none is waiting.
    [[nodiscard]] std::optional<QString> take();
    // path's load is over (done or cancelled).
    void finish(const QString& path);
    // The key path was asked with, while its load is under way; empty: it is loaded whatever
    // its key.
    [[nodiscard]] QString keptKey(const QString& path) const { return m_checked.value(path); }

    // Whether path is still wanted: asked for, in a view or on a next screen.
    [[nodiscard]] bool isWanted(const QString& path) const;
    // The paths waiting, in the order they will be taken.
    [[nodiscard]] QStringList waiting() const;
    [[nodiscard]] bool hasWaiting() const;
    [[nodiscard]] qsizetype underWay() const { return m_underWay.size(); }

private:
    struct View {
        QStringList shown; // waiting, in order
        QStringList ahead;
        QSet<QString> paths; // the view's paths, waiting or not
    };

    QString m_asked; // empty: none
    QString m_askedKey;
    bool m_askedWaiting = false;
    std::map<quintptr, View> m_views;
    QSet<QString> m_underWay;
    QHash<QString, QString> m_checked; // under way, path → the key it was asked with
};

} // namespace cmcheck
