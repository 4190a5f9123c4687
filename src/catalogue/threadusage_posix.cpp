#include "threadusage.h"

#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <time.h>

namespace cmcheck {

namespace {

    std::chrono::nanoseconds fromTimeval(const timeval& time)
    {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    }

} // namespace

ThreadUsage currentThreadUsage()
{
    ThreadUsage usage;
#ifdef RUSAGE_THREAD
    // One call for both; Linux keeps the thread's CPU time to the microsecond here.
    struct rusage own { };
    if (::getrusage(RUSAGE_THREAD, &own) == 0) {
        usage.cpu = fromTimeval(own.ru_utime) + fromTimeval(own.ru_stime);
        usage.waits = own.ru_nvcsw;
        usage.countsWaits = true;
        return usage;
    }
#endif
    timespec now {};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        usage.cpu = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    return usage;
}

std::chrono::nanoseconds processCpuTime()
{
    timespec now {};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return std::chrono::nanoseconds { 0 };
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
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

} // namespace cmcheck
