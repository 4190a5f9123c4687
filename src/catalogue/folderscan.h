#pragma once

#include "collectfiles.h"
#include "measure/proberesult.h"
#include "picturerow.h"

#include <QString>

#include <functional>
#include <span>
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

// Called on the thread that runs the scan with the next rows in walk order, as soon as they and
// all before them are probed; the rows may be moved from.
using RowsProbedFunction = std::function<void(std::span<PictureRow> rows)>;

// The most probing threads a scan keeps at work (a share at 5 ms a round trip needs about a
// dozen probes in flight per core's worth of work; more only costs memory).
inline constexpr int MOST_SCAN_THREADS = 64;

struct ScanOptions {
    ProbeFunction probe; // empty: probePicture
    // A fixed number of probing threads; 0: a pool that sizes itself (ProbePoolSizer), from
    // leastThreads (0: defaultLeastScanThreads()) up to mostThreads (0: MOST_SCAN_THREADS).
    int threads = 0;
    int leastThreads = 0;
    int mostThreads = 0;
    FolderEnteredFunction folderEntered; // during the walk, on the scan's thread
    FilesProbedFunction filesProbed;
    // When set, every row goes here as it is probed (ScanResult::rows then holds none), so a
    // caller that writes them out need not wait for the last file nor hold every row.
    RowsProbedFunction rowsProbed;
    std::stop_token stop; // cancel: the walk or the probing ends early
};

struct ScanResult {
    QString folder; // the folder as shown, ending with the separator
    qsizetype fileCount = 0; // files the walk found
    // One row per file in walk order; after a cancel, the rows of the files probed so far,
    // which are always the first ones in walk order. Empty when they went to rowsProbed.
    std::vector<PictureRow> rows;
    // The folders that could not be listed (left out), then the files that could not be opened
    // (listed with empty cells), each in walk order.
    std::vector<Unreadable> unreadable;
    bool cancelled = false;
    int peakThreads = 0; // probing threads started (the pool's largest size, or the fixed count)
    int finalThreads = 0; // the pool's size when the probing ended
};

// The size the probing pool starts at and shrinks back to: one thread per core this process
// may use (at least 2), which keeps the cores busy while the probes compute.
[[nodiscard]] int defaultLeastScanThreads();

// Walks folder (walkFolder) and probes every file on a pool of threads, opening each file
// once; the probing starts while the walk goes on. The pool grows while the probes wait for the
// file server or the disk, and shrinks while they compute (ProbePoolSizer). Rows, their order
// and their values are those of a scan on one thread. Once stop is requested no probe starts;
// the scan returns when the probes under way have ended.
[[nodiscard]] ScanResult scanFolder(const QString& folder, const ScanOptions& options = {});

} // namespace cmcheck
