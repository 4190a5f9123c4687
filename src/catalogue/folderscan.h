#pragma once

#include "collectfiles.h"
#include "measure/proberesult.h"
#include "picturerow.h"

#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace cmcheck {

// Measures one file; called from several threads at once. A stand-in for the probe, which
// opens the file by its native name.
using ProbeFunction = std::function<ProbeResult(const QString& path)>;

// Called on the thread that runs the scan: probed of total files measured so far. The first
// call comes as soon as the walk is over and total is known, with the files probed while the
// walk went on (0 for a small tree, whose probing starts when its walk ends).
using FilesProbedFunction = std::function<void(qsizetype probed, qsizetype total)>;

struct ScanOptions {
    ProbeFunction probe; // empty: probePicture
    int threads = 0; // probing threads; 0: defaultScanThreads()
    FolderEnteredFunction folderEntered; // during the walk, on the scan's thread
    FilesProbedFunction filesProbed;
    std::stop_token stop; // cancel: the walk or the probing ends early
};

struct ScanResult {
    QString folder; // the folder as shown, ending with the separator
    qsizetype fileCount = 0; // files the walk found
    // One row per file in walk order; after a cancel, the rows of the files probed so far,
    // which are always the first ones in walk order.
    std::vector<PictureRow> rows;
    // The folders that could not be listed (left out), then the files that could not be opened
    // (listed with empty cells), each in walk order.
    std::vector<Unreadable> unreadable;
    bool cancelled = false;
};

// Threads for probing: more than the cores, because on a network share each probe mostly
// waits for the file server.
[[nodiscard]] int defaultScanThreads();

// Walks folder (walkFolder) and probes every file on a pool of threads, opening each file
// once; the probing starts while the walk goes on. Rows, their order and their values are those
// of a scan on one thread.
[[nodiscard]] ScanResult scanFolder(const QString& folder, const ScanOptions& options = {});

} // namespace cmcheck
