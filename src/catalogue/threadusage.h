#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace cmcheck {

// What one thread has used so far: its CPU time, and where the platform tells them, the time it
// spent ready to run but waiting for a core (pre-empted) and how often it gave the processor up
// to wait. Between two readings, wall time less CPU time less time waiting for a core is the
// time the thread was blocked (on a read, the network, a lock) when it gave the processor up at
// least once.
struct ThreadUsage {
    std::chrono::nanoseconds cpu { 0 };
    std::chrono::nanoseconds runQueue { 0 };
    bool countsRunQueue = false; // Linux, from /proc/thread-self/schedstat
    std::int64_t waits = 0; // voluntary context switches
    bool countsWaits = false; // Linux
};

// Reads the usage of the thread that made it, and only on that thread. A plain object, kept by
// the thread that measures itself (an open file on Linux).
class ThreadUsageMeter {
public:
    ThreadUsageMeter();
    ~ThreadUsageMeter();
    ThreadUsageMeter(const ThreadUsageMeter&) = delete;
    ThreadUsageMeter& operator=(const ThreadUsageMeter&) = delete;

    [[nodiscard]] ThreadUsage read() const;

private:
    int m_schedstat = -1;
};

// Of wall time between two readings, the time the thread was blocked (neither running nor waiting
// for a core); none where the platform cannot tell blocking from pre-emption (Windows).
[[nodiscard]] std::optional<std::chrono::nanoseconds> blockedBetween(
    const ThreadUsage& before, const ThreadUsage& after, std::chrono::nanoseconds wall);

// The CPU time of the whole process so far (every thread).
[[nodiscard]] std::chrono::nanoseconds processCpuTime();

// The cores this process may run on (its affinity where the platform has one), at least 1.
[[nodiscard]] int availableCores();

// Lets the allocator keep two heaps per core rather than one per thread (glibc makes up to 8
// per core): a scan's probing threads, up to 64 on a share, allocate little each, and a heap of
// their own would cost each about 40 KiB more. Called once at a program's start; does nothing
// where the allocator keeps no such heaps.
void limitAllocatorArenas();

} // namespace cmcheck
