#include "folderscan.h"

#include "measure/pictureprobe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace cmcheck {

namespace {

    // How often the scan's thread reports progress while the workers probe.
    constexpr std::chrono::milliseconds PROGRESS_INTERVAL { 50 };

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
    const std::vector<FoundFile> files = collectFiles(folder, options.folderEntered, options.stop);
    result.fileCount = static_cast<qsizetype>(files.size());
    if (options.stop.stop_requested()) {
        result.cancelled = true;
        return result;
    }

    const qsizetype total = result.fileCount;
    if (options.filesProbed)
        options.filesProbed(0, total);
    if (total == 0)
        return result;

    const ProbeFunction probe = options.probe ? options.probe : ProbeFunction(probePicture);
    result.rows.resize(files.size());

    // Workers take files in walk order; each row goes to its own slot. Once the stop is seen no
    // new file is taken, so the files taken, all finished, are always the first ones.
    std::atomic<qsizetype> next { 0 };
    std::atomic<qsizetype> probed { 0 };
    std::mutex mutex;
    std::condition_variable finished;
    const int threads = static_cast<int>(
        std::min<qsizetype>(options.threads > 0 ? options.threads : defaultScanThreads(), total));
    int running = threads;
    const auto work = [&] {
        while (!options.stop.stop_requested()) {
            const qsizetype i = next.fetch_add(1);
            if (i >= total)
                break;
            const FoundFile& file = files[static_cast<std::size_t>(i)];
            const QString path = file.path();
            result.rows[static_cast<std::size_t>(i)] = PictureRow::fromProbe(file.name, path, probe(path));
            probed.fetch_add(1);
        }
        const std::lock_guard lock(mutex);
        if (--running == 0)
            finished.notify_one();
    };

    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(work);

    qsizetype reported = 0;
    std::unique_lock lock(mutex);
    for (bool done = false; !done;) {
        done = finished.wait_for(lock, PROGRESS_INTERVAL, [&] { return running == 0; });
        const qsizetype now = probed.load();
        if (options.filesProbed && now != reported) {
            lock.unlock();
            options.filesProbed(now, total);
            lock.lock();
            reported = now;
        }
    }
    lock.unlock();
    workers.clear();

    const auto taken = static_cast<std::size_t>(std::min(next.load(), total));
    if (taken < files.size()) {
        result.rows.resize(taken);
        result.cancelled = true;
    }
    return result;
}

} // namespace cmcheck
