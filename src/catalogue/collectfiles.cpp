#include "collectfiles.h"

#include "naturalorder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace cmcheck {

QString folderPathWithSeparator(const QString& folder)
{
    const QChar separator = QDir::separator();
    const QString given = QDir::toNativeSeparators(folder);
    // A Windows network path begins with two separators that belong together (the root alone
    // is one separator, not the start of one).
    const bool networkPath = separator == u'\\' && given.startsWith(QStringLiteral("\\\\"));
    const QString native = given + separator;
    QString path = networkPath ? QString(2, separator) : QString();
    path.reserve(native.size());
    for (qsizetype i = path.size(); i < native.size(); ++i) {
        if (native[i] != separator || !path.endsWith(separator))
            path += native[i];
    }
    return path;
}

namespace {

    struct PendingFolder {
        QString shown; // as the list shows it, ending with the separator
        std::filesystem::path native;
    };

    struct NamedEntry {
        QString name;
        const FolderEntry* entry;
    };

    struct IdentityHash {
        std::size_t operator()(const FolderIdentity& id) const noexcept
        {
            return std::hash<std::uint64_t> {}((id.file ^ id.fileHigh) * 31 + id.device);
        }
    };

} // namespace

std::vector<Unreadable> walkFolder(const QString& folder, const FolderEnteredFunction& folderEntered,
    const FilesListedFunction& filesListed, std::stop_token stop)
{
    const QChar separator = QDir::separator();
    std::vector<Unreadable> unreadable;
    qsizetype found = 0;
    std::unordered_set<FolderIdentity, IdentityHash> walked; // so a link loop ends
    std::vector<PendingFolder> pending { { folderPathWithSeparator(folder),
        QFileInfo(folder).filesystemFilePath() } };
    std::vector<FolderEntry> entries;
    std::vector<NamedEntry> fileNames;
    std::vector<NamedEntry> folderNames;
    std::vector<FoundFile> files;
    // Natural order of the names shown; names that show alike (not valid text) by their bytes.
    const auto naturally = [](const NamedEntry& a, const NamedEntry& b) {
        if (naturalLess(a.name, b.name))
            return true;
        if (naturalLess(b.name, a.name))
            return false;
        return a.entry->name < b.entry->name;
    };

    while (!pending.empty() && !stop.stop_requested()) {
        const PendingFolder current = std::move(pending.back());
        pending.pop_back();
        FolderListing listing(current.native);
        if (!listing.isOpen()) {
            unreadable.push_back({ current.shown, listing.error() });
            continue;
        }
        if (!walked.insert(listing.identity()).second)
            continue;
        if (folderEntered)
            folderEntered(found);
        if (stop.stop_requested())
            break;

        entries.clear();
        if (!listing.read(entries))
            unreadable.push_back({ current.shown, listing.error() });
        fileNames.clear();
        folderNames.clear();
        for (const FolderEntry& entry : entries) {
            if (entry.hidden || entry.name.empty() || entry.name.front() == '.')
                continue;
            (entry.kind == FolderEntry::Kind::Folder ? folderNames : fileNames)
                .push_back({ displayName(entry.name), &entry });
        }
        std::sort(fileNames.begin(), fileNames.end(), naturally);
        std::sort(folderNames.begin(), folderNames.end(), naturally);

        files.clear();
        files.reserve(fileNames.size());
        for (const NamedEntry& file : fileNames)
            files.push_back({ current.shown, file.name, current.native / file.entry->name });
        found += static_cast<qsizetype>(files.size());
        if (!files.empty() && filesListed)
            filesListed(files);
        for (auto name = folderNames.crbegin(); name != folderNames.crend(); ++name)
            pending.push_back({ current.shown + name->name + separator, current.native / name->entry->name });
    }
    return unreadable;
}

std::vector<FoundFile> collectFiles(const QString& folder, const FolderEnteredFunction& folderEntered,
    std::stop_token stop, std::vector<Unreadable>* unreadable)
{
    std::vector<FoundFile> all;
    std::vector<Unreadable> failed = walkFolder(
        folder, folderEntered,
        [&all](std::vector<FoundFile>& files) {
            std::move(files.begin(), files.end(), std::back_inserter(all));
        },
        std::move(stop));
    if (unreadable != nullptr)
        *unreadable = std::move(failed);
    return all;
}

} // namespace cmcheck
