#pragma once

#include "folderlisting.h"
#include "measure/readonlyfile.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace cmcheck {

// One file the walk found. Files of one folder share the folder text.
struct FoundFile {
    QString folder; // ends with the separator
    QString name; // bare name, as the folder listing gives it
    // The whole path by the names' own bytes, for opening; kept as text, since parsing it into
    // a path costs more than the probe's own work on a small file.
    std::filesystem::path::string_type native;
    // The folder it lies in, shared by its files, to open it by name (native from nameAt on):
    // held open from the first file opened through it until the last of them lets it go.
    std::shared_ptr<FileFolder> openFolder;
    std::size_t nameAt = 0;

    [[nodiscard]] QString path() const { return folder + name; }

    // The same file: the same names (whichever folder handle they came with).
    friend bool operator==(const FoundFile& a, const FoundFile& b)
    {
        return a.folder == b.folder && a.name == b.name && a.native == b.native && a.nameAt == b.nameAt;
    }
};

// The folder as the list shows it: native separators, one separator appended, no doubled
// separator anywhere (a root keeps a single one), except the leading pair of a Windows
// network path (\\server\share\).
[[nodiscard]] QString folderPathWithSeparator(const QString& folder);

// A folder the walk could not list, or a file that could not be opened, and why.
struct Unreadable {
    QString path; // as the list shows it
    std::error_code error;

    friend bool operator==(const Unreadable&, const Unreadable&) = default;
};

// Called at the start of every folder with the number of files found so far.
using FolderEnteredFunction = std::function<void(qsizetype filesFound)>;
// Called with each folder's files, in walk order, as soon as the folder is listed.
using FilesListedFunction = std::function<void(std::vector<FoundFile>& files)>;

// A folder as listed: whether it opened (its identity then), and its entries; readError when
// the listing broke off (the entries read so far kept).
struct ListedFolder {
    bool opened = false;
    std::error_code openError;
    FolderIdentity identity;
    std::vector<FolderEntry> entries;
    std::error_code readError;
};

// Lists one folder: called from several threads at once. listFolder is the real one
// (FolderListing); a stand-in can delay it.
using ListFolderFunction = std::function<ListedFolder(const std::filesystem::path& folder)>;
[[nodiscard]] ListedFolder listFolder(const std::filesystem::path& folder);

// The folders listed ahead of the walk at once, once a listing has had to wait (a network
// share, a cold disk): on a share each listing is a few round trips to the server.
inline constexpr int LISTING_THREADS = 16;

struct WalkOptions {
    ListFolderFunction list; // empty: listFolder
    int listingThreads = LISTING_THREADS; // 0: every folder listed on the walk's own thread
};

// Every file below folder, depth first: a folder's own files, then each subfolder walked
// completely before the next; names in natural order within a folder. Hidden files and
// folders, and folders whose names begin with ".", are left out. A folder reached again
// through a link is not walked again (it is known by its identity, not its path); a folder
// that cannot be listed is passed over and named in unreadable. Opens no file. When stop is
// requested the walk ends at the next folder with what it found so far.
//
// The walk lists folders on its own thread while listings take no waiting (local folders). Once
// a few have waited, and half or more of those measured, threads list the folders due next ahead
// of the walk, at most a fixed number listed and not yet walked (memory bounded); the order of
// the files is unchanged, and a folder reached again through a link is still walked once.
[[nodiscard]] std::vector<FoundFile> collectFiles(const QString& folder,
    const FolderEnteredFunction& folderEntered = {}, std::stop_token stop = {},
    std::vector<Unreadable>* unreadable = nullptr);

// The same walk handing each folder's files to filesListed as it goes; returns the folders it
// could not list.
[[nodiscard]] std::vector<Unreadable> walkFolder(const QString& folder,
    const FolderEnteredFunction& folderEntered, const FilesListedFunction& filesListed,
    std::stop_token stop = {}, const WalkOptions& options = {});

} // namespace cmcheck
