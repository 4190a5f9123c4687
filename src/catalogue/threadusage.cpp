#include "threadusage.h"

#include <algorithm>

namespace cmcheck {

std::optional<std::chrono::nanoseconds> blockedBetween(
    const ThreadUsage& before, const ThreadUsage& after, std::chrono::nanoseconds wall)
{
    const std::chrono::nanoseconds cpu = after.cpu - before.cpu;
    // A thread that never gave the core up was not blocked, whatever the clocks say: on a virtual
    // machine the time its host runs others is neither CPU time nor a wait for a core.
    const bool counted = after.countsWaits && before.countsWaits;
    if (counted && after.waits == before.waits)
        return std::chrono::nanoseconds::zero();
    if (after.countsRunQueue && before.countsRunQueue)
        return std::max(wall - cpu - (after.runQueue - before.runQueue), std::chrono::nanoseconds::zero());
    if (counted)
        return std::max(wall - cpu, std::chrono::nanoseconds::zero());
    return std::nullopt;
}

} // namespace cmcheck
