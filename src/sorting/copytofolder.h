#pragma once

#include "copyreport.h"
#include "sortedrow.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace cmcheck {

// Where a copy has got to. Rows are dealt with in row order: done counts those from the first on
// whose file has its name (or failed); the bytes are those of the rows in flight, started and
// not yet dealt with (a file written out of turn waits there, all its bytes written).
struct CopyProgress {
    qsizetype done = 0;
    qsizetype total = 0;
    qint64 fileBytesWritten = 0; // written so far of the files in flight
    qint64 fileBytes = 0; // their sizes together
    qsizetype inFlight = 0; // files being written or waiting for their turn
    // The part written of each file in flight, summed: two files half written count 1.0.
    double inFlightWritten = 0;
};

// Called before the first file, after every chunk written, and after each row dealt with; on one
// thread at a time, any of the copy's.
using CopyProgressFunction = std::function<void(const CopyProgress&)>;

// Files a copy makes ready at once: on a share every request waits a round trip, so a few files
// are read, written and flushed at the same time (bench/README.md, "Copies through a slow share").
constexpr int COPY_THREADS = 8;

struct CopyOptions {
    CopyProgressFunction progress; // on one thread at a time
    std::stop_token stop; // cancel: ends within the files in flight, which are left out
    int threads = COPY_THREADS; // files in flight at once, at least 1
    // For tests: called on a copying thread with a row's index once its file is ready for its
    // turn (written under a temporary name, found in the folder, or failed), before it waits.
    std::function<void(qsizetype row)> ready {};
};

// One file for copyFilesToFolder: the row's name and path, and whether the file may be moved.
struct FileToCopy {
    QString name;
    QString path;
    // The file is the caller's own, best on the folder's file system: it is flushed to the
    // storage device and given its name by a rename that never replaces, instead of being copied
    // (content, permissions and time stay its own). Where it cannot be renamed there (another
    // device, a file system without such a rename), it is copied.
    bool move = false;
};

// Where a file named name goes in folder (as folderPathWithSeparator gives it); none when the name is
// not a bare file name of this system (empty, ".", "..", holding a separator), since it could
// lead out of the folder.
[[nodiscard]] std::optional<QString> copyDestination(const QString& folder, const QString& name);

// Copies the file at each row's path into the chosen folder under the row's name and never
// overwrites: a file of that name with the same content already there counts as copied; with
// other content, the copy is saved as "name (2).ext", "name (3).ext", … (the first that is free
// or already holds the same content). Each copy is written under a temporary name in the folder,
// flushed to the storage device, and takes its own name only when complete; temporary files
// that stopped copies left in the folder (minutes old, held by no running copy) are removed
// first. No folder is created and the sources are only read. Several files are in flight at
// once (options.threads), but each row is given its name in row order, as if the rows were
// copied one after the other: the names, the report and what a cancel leaves are the same. Needs
// no event loop; may run on any thread.
[[nodiscard]] CopyReport copyToFolder(
    const std::vector<SortedRow>& rows, const QString& chosenFolder, const CopyOptions& options = {});

// The same for files of which some may be moved into place (FileToCopy::move).
[[nodiscard]] CopyReport copyFilesToFolder(
    const std::vector<FileToCopy>& files, const QString& chosenFolder, const CopyOptions& options = {});

} // namespace cmcheck
