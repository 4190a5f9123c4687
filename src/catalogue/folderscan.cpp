#include "folderscan.h"

#include "measure/pictureprobe.h"
#include "probepool.h"
#include "threadusage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace cmcheck {

namespace {

    // How often the scan's thread reports progress while the workers probe, and how often it
    // hands the rows probed on when they go to rowsProbed.
    constexpr std::chrono::milliseconds PROGRESS_INTERVAL { 50 };
    constexpr std::chrono::milliseconds ROWS_INTERVAL { 2 };
    // Rows handed on in one call at most.
    constexpr std::size_t ROWS_PER_CALL = 1024;
    // The pool starts once the walk has found this many files (or at its end), so a small
    // folder costs no hand-over between threads while a large tree is probed as it is walked.
    constexpr std::size_t FIRST_BATCH = 256;
    // Reading a thread's CPU time and waits costs a few system calls (some 4 us here, a quarter
    // of a warm local probe): each thread measures a probe once a millisecond has passed since
    // its last measured one (every probe on a share), else every 32nd.
    constexpr std::chrono::milliseconds MEASURE_INTERVAL { 1 };
    constexpr int MEASURE_EVERY = 32;

    // One found file and what its probe gave, in walk order.
    struct ScanSlot {
        FoundFile file;
        PictureRow row;
        std::error_code openError;
        std::atomic<bool> probed { false }; // row and openError are written
    };

    // The slots of every file found, in segments that never move, so workers read and fill the
    // slots they took while the walk appends. Segment k holds FIRST_SEGMENT << k slots.
    class ScanSlots {
    public:
        // The slot at index, which must have been appended (only the walk's thread appends).
        [[nodiscard]] ScanSlot& operator[](std::size_t index)
        {
            const auto [segment, offset] = place(index);
            return m_segments[segment][offset];
        }
        void append(FoundFile&& file)
        {
            const auto [segment, offset] = place(m_size);
            if (offset == 0)
                m_segments[segment] = std::make_unique<ScanSlot[]>(FIRST_SEGMENT << segment);
            m_segments[segment][offset].file = std::move(file);
            ++m_size;
        }
        [[nodiscard]] std::size_t size() const { return m_size; }

    private:
        static constexpr std::size_t FIRST_SEGMENT = 1024;
        static constexpr int FIRST_BITS = std::bit_width(FIRST_SEGMENT) - 1;

        static std::pair<std::size_t, std::size_t> place(std::size_t index)
        {
            const std::size_t shifted = index + FIRST_SEGMENT;
            const auto segment = static_cast<std::size_t>(std::bit_width(shifted) - 1 - FIRST_BITS);
            return { segment, shifted - (FIRST_SEGMENT << segment) };
        }

        // Enough segments for every index a std::size_t holds.
        std::array<std::unique_ptr<ScanSlot[]>, 64 - FIRST_BITS> m_segments;
        std::size_t m_size = 0;
    };

    // The files found so far and their rows, shared between the walk and the workers. A worker
    // takes the next file with one atomic step; the lock is taken only to wait for files, to
    // resize the pool and at a thread's end, so a fast local probe costs no hand-over.
    struct ScanQueue {
        std::mutex mutex;
        // Files handed to the workers (only while some wait), the pool grown, the walk's end,
        // the stop seen by the scan's thread. A plain condition variable, waited on without the
        // stop token: libstdc++'s stop callbacks, registered by such a wait, can miss a wake-up
        // with MinGW's threads.
        std::condition_variable filesReady;
        std::condition_variable finished;
        ScanSlots entries; // appended by the walk's thread alone
        std::atomic<std::size_t> available { 0 }; // slots handed to the workers
        std::atomic<std::size_t> next { 0 }; // the next slot a worker takes
        std::atomic<bool> walkDone { false };
        std::atomic<int> waiting { 0 }; // workers waiting on filesReady
        std::atomic<int> size { 0 }; // worker i takes files while i < size; the others wait
        int running = 0; // worker threads not yet ended
        int started = 0; // worker threads started, numbered from 0
        // The pool's sizing (absent for a fixed number of threads): the probes since the window began.
        std::optional<ProbePoolSizer> sizer;
        ProbeWindow window;
        std::chrono::steady_clock::time_point windowStart;
        std::chrono::nanoseconds windowProcessCpu { 0 };

        // Hands the slots appended so far to the workers, waking those that wait.
        void publish()
        {
            available.store(entries.size());
            if (waiting.load() > 0) {
                const std::lock_guard lock(mutex);
                filesReady.notify_all();
            }
        }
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
    workers.reserve(static_cast<std::size_t>(sized ? queue.sizer->most() : queue.size.load()));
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
    // Whether worker index may take the next file now (taking it is the caller's step).
    const auto mayTake
        = [&](int index) { return index < queue.size.load() && queue.next.load() < queue.available.load(); };
    // Whether a worker has nothing left to do: stopped, or every file taken.
    const auto mayEnd = [&] {
        return stop.stop_requested()
            || (queue.walkDone.load() && queue.next.load() >= queue.available.load());
    };

    // Workers take files in walk order; each row goes to its own slot. Once the stop is seen no
    // new file is taken, so the files taken, all finished, are always the first ones. Worker i
    // takes files only while i is below the pool's size; above it, it waits until the pool grows
    // or the files run out.
    work = [&](int index) {
        int sinceMeasured = 0;
        auto lastMeasured = std::chrono::steady_clock::time_point {};
        const ThreadUsageMeter meter;
        QString path; // reused: its buffer outlives each file
        for (;;) {
            std::size_t i = queue.next.load();
            if (stop.stop_requested())
                break;
            if (index >= queue.size.load() || i >= queue.available.load()) {
                if (queue.walkDone.load() && i >= queue.available.load())
                    break;
                std::unique_lock lock(queue.mutex);
                ++queue.waiting;
                queue.filesReady.wait(lock, [&] { return mayEnd() || mayTake(index); });
                --queue.waiting;
                continue;
            }
            if (!queue.next.compare_exchange_weak(i, i + 1))
                continue;
            ScanSlot& slot = queue.entries[i];
            const FoundFile& file = slot.file;
            const auto started = std::chrono::steady_clock::now();
            const bool measure
                = sized && (++sinceMeasured >= MEASURE_EVERY || started - lastMeasured >= MEASURE_INTERVAL);
            if (measure) {
                sinceMeasured = 0;
                lastMeasured = started;
            }
            const ThreadUsage before = measure ? meter.read() : ThreadUsage {};
            path.resize(0);
            path.append(file.folder).append(file.name);
            if (options.probe) {
                slot.row = PictureRow::fromProbe(file.name, path, options.probe(path));
            } else {
                const FileProbe measured = probeFile(file.native, file.openFolder.get(), file.nameAt);
                slot.row = PictureRow::fromProbe(file.name, path, measured.result);
                if (!measured.opened)
                    slot.openError = measured.error;
            }
            slot.row.setCell(PictureColumn::FOLDER, relativeFolder(file.folder, root));
            // Only a file that could not be opened is named again at the end; the others' names
            // are let go here, on the probing threads, rather than all at once after the probing.
            if (!slot.openError)
                slot.file = {};
            else
                slot.file.openFolder.reset(); // its folder stays open only while files are to open
            slot.probed.store(true, std::memory_order_release);
            const ThreadUsage after = measure ? meter.read() : ThreadUsage {};
            const auto wall = std::chrono::steady_clock::now() - started;
            probed.fetch_add(1, std::memory_order_relaxed);
            if (measure) {
                const std::lock_guard lock(queue.mutex);
                record(wall, before, after);
            }
        }
        const std::lock_guard lock(queue.mutex);
        queue.filesReady.notify_all(); // the waiting workers end, or take what is left
        if (--queue.running == 0)
            queue.finished.notify_one();
    };
    // The first workers, once there are files for them (the lock held).
    const auto startPool = [&](std::size_t files) {
        queue.windowStart = std::chrono::steady_clock::now();
        queue.windowProcessCpu = sized ? processCpuTime() : std::chrono::nanoseconds::zero();
        startWorkers(static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(queue.size), files)));
    };

    // Hands the rows probed since the last call on, in walk order (on the scan's thread only).
    std::size_t handedOn = 0;
    std::vector<PictureRow> probedRows;
    const auto handOnRows = [&] {
        if (!options.rowsProbed)
            return;
        const std::size_t taken = queue.next.load();
        while (handedOn < taken && queue.entries[handedOn].probed.load(std::memory_order_acquire)) {
            probedRows.push_back(std::move(queue.entries[handedOn].row));
            ++handedOn;
            if (probedRows.size() == ROWS_PER_CALL || handedOn == taken
                || !queue.entries[handedOn].probed.load(std::memory_order_acquire)) {
                options.rowsProbed(probedRows);
                probedRows.clear();
            }
        }
    };

    bool poolStarted = false; // on the walk's thread only
    result.unreadable = walkFolder(
        folder, options.folderEntered,
        [&](std::vector<FoundFile>& files) {
            for (FoundFile& file : files)
                queue.entries.append(std::move(file));
            if (!poolStarted && queue.entries.size() < FIRST_BATCH)
                return;
            queue.publish();
            if (!poolStarted) {
                const std::lock_guard lock(queue.mutex);
                startPool(queue.entries.size());
                poolStarted = true;
            }
            handOnRows();
        },
        stop);
    const bool walkCut = stop.stop_requested();

    const std::size_t total = queue.entries.size();
    {
        const std::lock_guard lock(queue.mutex);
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
        if (!poolStarted && total > 0)
            startPool(total);
    }

    std::unique_lock lock(queue.mutex);
    const auto interval = options.rowsProbed ? ROWS_INTERVAL : PROGRESS_INTERVAL;
    auto lastReport = std::chrono::steady_clock::now();
    for (bool done = workers.empty(); !done;) {
        done = queue.finished.wait_for(lock, interval, [&] { return queue.running == 0; });
        if (stop.stop_requested())
            queue.filesReady.notify_all(); // the waiting workers end
        if (options.rowsProbed) {
            lock.unlock();
            handOnRows();
            lock.lock();
        }
        const qsizetype now = probed.load();
        const auto time = std::chrono::steady_clock::now();
        if (options.filesProbed && now != reported && !stop.stop_requested()
            && (done || time - lastReport >= PROGRESS_INTERVAL)) {
            lock.unlock();
            options.filesProbed(now, result.fileCount);
            lock.lock();
            reported = now;
            lastReport = time;
        }
    }
    result.peakThreads = queue.started;
    result.finalThreads = queue.size;
    lock.unlock();
    workers.clear();

    const std::size_t taken = queue.next;
    if (options.rowsProbed) {
        handOnRows(); // every row taken is probed now
    } else {
        result.rows.reserve(taken);
        for (std::size_t i = 0; i < taken; ++i)
            result.rows.push_back(std::move(queue.entries[i].row));
    }
    for (std::size_t i = 0; i < taken; ++i) {
        const ScanSlot& slot = queue.entries[i];
        if (slot.openError)
            result.unreadable.push_back({ slot.file.path(), slot.openError });
    }
    result.cancelled = walkCut || taken < total;
    return result;
}

} // namespace cmcheck
