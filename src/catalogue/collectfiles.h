#pragma once

#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace cmcheck {

// One file the walk found. Files of one folder share the folder text.
struct FoundFile {
    QString folder; // ends with the separator
    QString name; // bare name, as the folder listing gives it

    [[nodiscard]] QString path() const { return folder + name; }

    friend bool operator==(const FoundFile&, const FoundFile&) = default;
};

// The folder as the list shows it: native separators, one separator appended, no doubled
// separator anywhere (a root keeps a single one), except the leading pair of a Windows
// network path (\\server\share\).
[[nodiscard]] QString folderPathWithSeparator(const QString& folder);

// Called at the start of every folder with the number of files found so far.
using FolderEnteredFunction = std::function<void(qsizetype filesFound)>;

// Every file below folder, depth first: a folder's own files, then each subfolder walked
// completely before the next; names in natural order within a folder. Hidden files and
// folders, and folders whose names begin with ".", are left out. A folder reached again
// through a link is not walked again; a folder that cannot be read is passed over. Opens no
// file. When stop is requested the walk ends at the next folder with what it found so far.
[[nodiscard]] std::vector<FoundFile> collectFiles(
    const QString& folder, const FolderEnteredFunction& folderEntered = {}, std::stop_token stop = {});

} // namespace cmcheck
