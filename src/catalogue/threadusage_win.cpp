#include "threadusage.h"

#include <thread>

#include <windows.h>

namespace cmcheck {

namespace {

    // A FILETIME span in 100-nanosecond units.
    std::chrono::nanoseconds fromFiletime(const FILETIME& time)
    {
        const auto ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        return std::chrono::nanoseconds(static_cast<std::int64_t>(ticks) * 100);
    }

} // namespace

ThreadUsageMeter::ThreadUsageMeter() = default;
ThreadUsageMeter::~ThreadUsageMeter() = default;

// Windows counts CPU time per scheduler tick, and neither time waiting for a core nor voluntary
// switches: waits are then told by wall time less CPU time alone, over a longer window.
ThreadUsage ThreadUsageMeter::read() const
{
    ThreadUsage usage;
    FILETIME created {};
    FILETIME exited {};
    FILETIME kernel {};
    FILETIME user {};
    if (GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        usage.cpu = fromFiletime(kernel) + fromFiletime(user);
    return usage;
}

std::chrono::nanoseconds processCpuTime()
{
    FILETIME created {};
    FILETIME exited {};
    FILETIME kernel {};
    FILETIME user {};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return std::chrono::nanoseconds { 0 };
    return fromFiletime(kernel) + fromFiletime(user);
}

int availableCores()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

void limitAllocatorArenas() { }

} // namespace cmcheck
