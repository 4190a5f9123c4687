#pragma once

#include "copyreport.h"
#include "sortedrow.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace cmcheck {

// Where a copy has got to: rows dealt with, and the bytes written of the file being copied.
struct CopyProgress {
    qsizetype done = 0;
    qsizetype total = 0;
    qint64 fileBytesWritten = 0;
    qint64 fileBytes = 0;
};

// Called before the first file, after every chunk written, and after each file.
using CopyProgressFunction = std::function<void(const CopyProgress&)>;

struct CopyOptions {
    CopyProgressFunction progress; // on the thread that copies
    std::stop_token stop; // cancel: ends within the file being copied, which is left out
};

// Where a file named name goes in folder (as folderPathWithSeparator gives it); none when the name is
// not a bare file name of this system (empty, ".", "..", holding a separator), since it could
// lead out of the folder.
[[nodiscard]] std::optional<QString> copyDestination(const QString& folder, const QString& name);

// Copies the file at each row's path into the chosen folder under the row's name, one after the
// other, and never overwrites: a file of that name with the same content already there counts
// as copied; with other content, the copy is saved as "name (2).ext", "name (3).ext", … (the
// first that is free or already holds the same content). Each copy is written under a
// temporary name in the folder, flushed to the storage device, and takes its own name only when
// complete; temporary files that stopped copies left in the folder (minutes old, held by no
// running copy) are removed first. No folder is created and the sources are only read. Needs
// no event loop; may run on any thread.
[[nodiscard]] CopyReport copyToFolder(
    const std::vector<SortedRow>& rows, const QString& chosenFolder, const CopyOptions& options = {});

} // namespace cmcheck
