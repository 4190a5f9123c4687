#include "threadusage.h"

#include <algorithm>

namespace cmcheck {

std::optional<std::chrono::nanoseconds> blockedBetween(
    const ThreadUsage& before, const ThreadUsage& after, std::chrono::nanoseconds wall)
{
    const std::chrono::nanoseconds cpu = after.cpu - before.cpu;
    if (after.countsRunQueue && before.countsRunQueue)
        return std::max(wall - cpu - (after.runQueue - before.runQueue), std::chrono::nanoseconds::zero());
    if (after.countsWaits && before.countsWaits)
        return after.waits > before.waits ? std::max(wall - cpu, std::chrono::nanoseconds::zero())
                                          : std::chrono::nanoseconds::zero();
    return std::nullopt;
}

} // namespace cmcheck
