#pragma once

#include "collectfiles.h"
#include "measure/proberesult.h"
#include "picturerow.h"

#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace cmcheck {

// Measures one file; called from several threads at once.
using ProbeFunction = std::function<ProbeResult(const QString& path)>;

// Called on the thread that runs the scan: probed of total files measured so far. The first
// call, with probed 0, comes as soon as the walk is over and total is known.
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
    bool cancelled = false;
};

// Threads for probing: more than the cores, because on a network share each probe mostly
// waits for the file server.
[[nodiscard]] int defaultScanThreads();

// Walks folder (collectFiles) and probes every file on a pool of threads, opening each file
// once. Rows, their order and their values are those of a scan on one thread.
[[nodiscard]] ScanResult scanFolder(const QString& folder, const ScanOptions& options = {});

} // namespace cmcheck
