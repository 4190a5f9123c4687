#include "folderscan.h"

#include "measure/pictureprobe.h"
#include "probepool.h"
#include "threadusage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace cmcheck {

namespace {

    // How often the scan's thread reports progress while the workers probe.
    constexpr std::chrono::milliseconds PROGRESS_INTERVAL { 50 };
    // The pool starts once the walk has found this many files (or at its end), so a small
    // folder costs no hand-over between threads while a large tree is probed as it is walked.
    constexpr std::size_t FIRST_BATCH = 256;
    // Reading a thread's CPU time and waits costs a few system calls (some 4 us here, a quarter
    // of a warm local probe): each thread measures a probe once a millisecond has passed since
    // its last measured one (every probe on a share), else every 32nd.
    constexpr std::chrono::milliseconds MEASURE_INTERVAL { 1 };
    constexpr int MEASURE_EVERY = 32;

    // The files found so far and their rows, shared between the walk and the workers. Deques,
    // so the walk appends while workers fill the rows they took.
    struct ScanQueue {
        std::mutex mutex;
        // Files handed to the workers, the pool grown, the walk's end, the last file taken, the
        // stop seen by the scan's thread. A plain condition variable, waited on without the stop
        // token: libstdc++'s stop callbacks, registered by such a wait, can miss a wake-up with
        // MinGW's threads.
        std::condition_variable filesReady;
        std::condition_variable finished;
        std::deque<FoundFile> files;
        std::deque<PictureRow> rows;
        std::deque<std::error_code> openErrors;
        std::size_t available = 0; // files handed to the workers
        std::size_t next = 0; // the next file a worker takes
        bool walkDone = false;
        int running = 0; // worker threads not yet ended
        int started = 0; // worker threads started, numbered from 0
        int size = 0; // worker i takes files while i < size; the others wait
        // The pool's sizing (absent for a fixed number of threads): the probes since the window began.
        std::optional<ProbePoolSizer> sizer;
        ProbeWindow window;
        std::chrono::steady_clock::time_point windowStart;
        std::chrono::nanoseconds windowProcessCpu { 0 };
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

int defaultLeastScanThreads() { return std::clamp(availableCores(), 2, MOST_SCAN_THREADS); }

ScanResult scanFolder(const QString& folder, const ScanOptions& options)
{
    ScanResult result;
    result.folder = folderPathWithSeparator(folder);
    const QString root = result.folder;
    ScanQueue queue;
    std::atomic<qsizetype> probed { 0 };
    const std::stop_token stop = options.stop;

    const bool sized = options.threads <= 0;
    if (sized) {
        const int least = options.leastThreads > 0 ? options.leastThreads : defaultLeastScanThreads();
        const int most = options.mostThreads > 0 ? options.mostThreads : MOST_SCAN_THREADS;
        queue.sizer.emplace(least, most, availableCores());
        queue.size = queue.sizer->size();
    } else {
        queue.size = options.threads;
    }
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(sized ? queue.sizer->most() : queue.size));
    std::function<void(int)> work;
    // Starts workers up to count (the lock held); a thread the system refuses caps the pool.
    const auto startWorkers = [&](int count) {
        while (queue.started < count) {
            try {
                workers.emplace_back(work, queue.started);
            } catch (const std::system_error&) {
                if (queue.started == 0)
                    throw;
                queue.size = queue.started;
                return;
            }
            ++queue.started;
            ++queue.running;
        }
    };
    // Takes a probe's times into the window (the lock held); a window complete resizes the pool.
    const auto record
        = [&](std::chrono::nanoseconds wall, const ThreadUsage& before, const ThreadUsage& after) {
              const std::chrono::nanoseconds cpu = after.cpu - before.cpu;
              ProbeWindow& window = queue.window;
              ++window.probes;
              window.wall += wall;
              window.cpu += cpu;
              const std::optional<std::chrono::nanoseconds> blocked = blockedBetween(before, after, wall);
              window.countsWaits = blocked.has_value();
              window.blocked += blocked.value_or(std::chrono::nanoseconds::zero());
              const auto now = std::chrono::steady_clock::now();
              window.elapsed = now - queue.windowStart;
              if (!window.isComplete())
                  return;
              const std::chrono::nanoseconds processCpu = processCpuTime();
              window.processCpu = processCpu - queue.windowProcessCpu;
              const int sizeBefore = queue.size;
              queue.size = queue.sizer->adjust(window);
              window = {};
              queue.windowStart = now;
              queue.windowProcessCpu = processCpu;
              if (queue.size > sizeBefore) {
                  startWorkers(queue.size);
                  queue.filesReady.notify_all();
              }
          };

    // Workers take files in walk order; each row goes to its own slot. Once the stop is seen no
    // new file is taken, so the files taken, all finished, are always the first ones. Worker i
    // takes files only while i is below the pool's size; above it, it waits until the pool grows
    // or the files run out.
    work = [&](int index) {
        int sinceMeasured = 0;
        auto lastMeasured = std::chrono::steady_clock::time_point {};
        const ThreadUsageMeter meter;
        std::unique_lock lock(queue.mutex);
        for (;;) {
            queue.filesReady.wait(lock, [&] {
                return stop.stop_requested() || (index < queue.size && queue.next < queue.available)
                    || (queue.walkDone && queue.next >= queue.available);
            });
            if (stop.stop_requested() || queue.next >= queue.available)
                break;
            const std::size_t i = queue.next++;
            if (queue.walkDone && queue.next == queue.available)
                queue.filesReady.notify_all(); // the waiting workers end
            const FoundFile& file = queue.files[i];
            PictureRow& row = queue.rows[i];
            std::error_code& openError = queue.openErrors[i];
            lock.unlock();
            const auto started = std::chrono::steady_clock::now();
            const bool measure
                = sized && (++sinceMeasured >= MEASURE_EVERY || started - lastMeasured >= MEASURE_INTERVAL);
            if (measure) {
                sinceMeasured = 0;
                lastMeasured = started;
            }
            const ThreadUsage before = measure ? meter.read() : ThreadUsage {};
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
            const ThreadUsage after = measure ? meter.read() : ThreadUsage {};
            const auto wall = std::chrono::steady_clock::now() - started;
            probed.fetch_add(1);
            lock.lock();
            if (measure)
                record(wall, before, after);
        }
        if (--queue.running == 0)
            queue.finished.notify_one();
    };
    // The first workers, once there are files for them (the lock held).
    const auto startPool = [&](std::size_t files) {
        queue.windowStart = std::chrono::steady_clock::now();
        queue.windowProcessCpu = sized ? processCpuTime() : std::chrono::nanoseconds::zero();
        startWorkers(static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(queue.size), files)));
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
                startPool(queue.available);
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
        const std::lock_guard lock(queue.mutex);
        if (workers.empty() && total > 0)
            startPool(total);
    }

    std::unique_lock lock(queue.mutex);
    for (bool done = workers.empty(); !done;) {
        done = queue.finished.wait_for(lock, PROGRESS_INTERVAL, [&] { return queue.running == 0; });
        if (stop.stop_requested())
            queue.filesReady.notify_all(); // the waiting workers end
        const qsizetype now = probed.load();
        if (options.filesProbed && now != reported && !stop.stop_requested()) {
            lock.unlock();
            options.filesProbed(now, result.fileCount);
            lock.lock();
            reported = now;
        }
    }
    result.peakThreads = queue.started;
    result.finalThreads = queue.size;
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
