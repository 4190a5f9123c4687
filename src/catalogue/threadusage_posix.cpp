#include "threadusage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace cmcheck {

namespace {

    std::chrono::nanoseconds fromTimespec(const timespec& time)
    {
        return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    }

} // namespace

ThreadUsageMeter::ThreadUsageMeter()
{
#ifdef __linux__
    // Time on the CPU and time waiting for one, in nanoseconds (the kernel's sched_info).
    m_schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
#endif
}

ThreadUsageMeter::~ThreadUsageMeter()
{
    if (m_schedstat >= 0)
        ::close(m_schedstat);
}

ThreadUsage ThreadUsageMeter::read() const
{
    ThreadUsage usage;
    // The thread's own CPU clock is exact; the CPU time getrusage and schedstat give lags by up
    // to a scheduler tick while the thread runs.
    timespec now {};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        usage.cpu = fromTimespec(now);
    if (m_schedstat >= 0) {
        // "on-cpu run-queue-wait timeslices"; the wait is complete whenever this thread runs.
        std::array<char, 96> text {};
        const ssize_t got = ::pread(m_schedstat, text.data(), text.size() - 1, 0);
        if (got > 0) {
            char* end = nullptr;
            (void)std::strtoull(text.data(), &end, 10);
            char* after = nullptr;
            const unsigned long long waited = std::strtoull(end, &after, 10);
            if (after != end) {
                usage.runQueue = std::chrono::nanoseconds(static_cast<std::int64_t>(waited));
                usage.countsRunQueue = true;
            }
        }
    }
#ifdef RUSAGE_THREAD
    struct rusage own { };
    if (::getrusage(RUSAGE_THREAD, &own) == 0) {
        usage.waits = own.ru_nvcsw;
        usage.countsWaits = true;
    }
#endif
    return usage;
}

std::chrono::nanoseconds processCpuTime()
{
    timespec now {};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return std::chrono::nanoseconds { 0 };
    return fromTimespec(now);
}

int availableCores()
{
#ifdef CPU_COUNT
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

void limitAllocatorArenas()
{
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
    ::mallopt(M_ARENA_MAX, std::max(2, 2 * availableCores()));
#endif
}

} // namespace cmcheck
