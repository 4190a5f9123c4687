#include "folderscan.h"

#include "measure/pictureprobe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

namespace cmcheck {

namespace {

    // How often the scan's thread reports progress while the workers probe.
    constexpr std::chrono::milliseconds PROGRESS_INTERVAL { 50 };
    // The pool starts once the walk has found this many files (or at its end), so a small
    // folder costs no hand-over between threads while a large tree is probed as it is walked.
    constexpr std::size_t FIRST_BATCH = 256;

    // The files found so far and their rows, shared between the walk and the workers. Deques,
    // so the walk appends while workers fill the rows they took.
    struct ScanQueue {
        std::mutex mutex;
        std::condition_variable_any filesReady;
        std::condition_variable finished;
        std::deque<FoundFile> files;
        std::deque<PictureRow> rows;
        std::deque<std::error_code> openErrors;
        std::size_t available = 0; // files handed to the workers
        std::size_t next = 0; // the next file a worker takes
        bool walkDone = false;
        int running = 0;
    };

    // A file's folder relative to the folder listed (both end with the separator), without the
    // separator at the end: "" for the listed folder's own files, "精修/封面" below it.
    QString relativeFolder(const QString& fileFolder, const QString& root)
    {
        if (!fileFolder.startsWith(root))
            return fileFolder;
        QString relative = fileFolder.mid(root.size());
        if (!relative.isEmpty())
            relative.chop(1);
        return relative;
    }

} // namespace

int defaultScanThreads()
{
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    return std::clamp(4 * cores, 8, 64);
}

ScanResult scanFolder(const QString& folder, const ScanOptions& options)
{
    ScanResult result;
    result.folder = folderPathWithSeparator(folder);
    const QString root = result.folder;
    ScanQueue queue;
    std::atomic<qsizetype> probed { 0 };
    const std::stop_token stop = options.stop;

    // Workers take files in walk order; each row goes to its own slot. Once the stop is seen no
    // new file is taken, so the files taken, all finished, are always the first ones.
    const auto work = [&] {
        for (;;) {
            std::unique_lock lock(queue.mutex);
            queue.filesReady.wait(lock, stop, [&] { return queue.next < queue.available || queue.walkDone; });
            if (stop.stop_requested() || queue.next >= queue.available)
                break;
            const std::size_t i = queue.next++;
            const FoundFile& file = queue.files[i];
            PictureRow& row = queue.rows[i];
            std::error_code& openError = queue.openErrors[i];
            lock.unlock();
            const QString path = file.path();
            if (options.probe) {
                row = PictureRow::fromProbe(file.name, path, options.probe(path));
            } else {
                const FileProbe measured = probeFile(file.native);
                row = PictureRow::fromProbe(file.name, path, measured.result);
                if (!measured.opened)
                    openError = measured.error;
            }
            row.setCell(PictureColumn::FOLDER, relativeFolder(file.folder, root));
            probed.fetch_add(1);
        }
        const std::lock_guard lock(queue.mutex);
        if (--queue.running == 0)
            queue.finished.notify_one();
    };

    const int threads = options.threads > 0 ? options.threads : defaultScanThreads();
    std::vector<std::jthread> workers;
    const auto startWorkers = [&](std::size_t files) {
        const auto count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads), files));
        queue.running = count;
        workers.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            workers.emplace_back(work);
    };

    result.unreadable = walkFolder(
        folder, options.folderEntered,
        [&](std::vector<FoundFile>& files) {
            const std::lock_guard lock(queue.mutex);
            for (FoundFile& file : files) {
                queue.files.push_back(std::move(file));
                queue.rows.emplace_back();
                queue.openErrors.emplace_back();
            }
            if (workers.empty() && queue.files.size() < FIRST_BATCH)
                return;
            queue.available = queue.files.size();
            if (workers.empty())
                startWorkers(static_cast<std::size_t>(threads));
            queue.filesReady.notify_all();
        },
        stop);
    const bool walkCut = stop.stop_requested();

    std::size_t total = 0;
    {
        const std::lock_guard lock(queue.mutex);
        total = queue.files.size();
        queue.available = total;
        queue.walkDone = true;
        queue.filesReady.notify_all();
    }
    result.fileCount = static_cast<qsizetype>(total);
    qsizetype reported = probed.load();
    if (!walkCut) {
        if (options.filesProbed)
            options.filesProbed(reported, result.fileCount);
        if (workers.empty() && total > 0)
            startWorkers(total);
    }

    std::unique_lock lock(queue.mutex);
    for (bool done = workers.empty(); !done;) {
        done = queue.finished.wait_for(lock, PROGRESS_INTERVAL, [&] { return queue.running == 0; });
        const qsizetype now = probed.load();
        if (options.filesProbed && now != reported && !stop.stop_requested()) {
            lock.unlock();
            options.filesProbed(now, result.fileCount);
            lock.lock();
            reported = now;
        }
    }
    lock.unlock();
    workers.clear();

    const std::size_t taken = queue.next;
    result.rows.assign(std::make_move_iterator(queue.rows.begin()),
        std::make_move_iterator(queue.rows.begin() + static_cast<std::ptrdiff_t>(taken)));
    for (std::size_t i = 0; i < taken; ++i) {
        if (queue.openErrors[i])
            result.unreadable.push_back({ queue.files[i].path(), queue.openErrors[i] });
    }
    result.cancelled = walkCut || taken < total;
    return result;
}

} // namespace cmcheck
