#include "probepool.h"

#include <algorithm>
#include <cmath>

namespace cmcheck {

namespace {

    using std::chrono::nanoseconds;

    constexpr int MINIMUM_WINDOW_PROBES = 4;
    constexpr std::chrono::milliseconds MINIMUM_WINDOW { 10 };
    constexpr std::chrono::milliseconds MINIMUM_WINDOW_BY_TICKS { 200 };
    // Less waiting than this per probe is noise (a page fault, a lock taken in passing).
    constexpr nanoseconds WAIT_WORTH_HIDING = std::chrono::microseconds(20);
    // The floor for the CPU time per probe in the ratio (Windows counts CPU time per tick, so a
    // short probe often shows none).
    constexpr nanoseconds LEAST_CPU = std::chrono::microseconds(1);
    // The process uses (nearly) every core: more threads cannot make it faster.
    constexpr double SATURATED = 0.85;

} // namespace

bool ProbeWindow::isComplete() const
{
    return probes >= MINIMUM_WINDOW_PROBES
        && elapsed >= (countsWaits ? nanoseconds(MINIMUM_WINDOW) : nanoseconds(MINIMUM_WINDOW_BY_TICKS));
}

ProbePoolSizer::ProbePoolSizer(int least, int most, int cores)
    : m_least(std::max(1, least))
    , m_most(std::max(m_least, most))
    , m_cores(std::max(1, cores))
    , m_size(m_least)
{
}

int ProbePoolSizer::adjust(const ProbeWindow& window)
{
    if (window.probes <= 0 || window.elapsed <= nanoseconds::zero())
        return m_size;
    const double probes = window.probes;
    const double cpuPerProbe
        = static_cast<double>(std::max(window.cpu.count(), nanoseconds::rep { 0 })) / probes;
    const nanoseconds blocked = window.countsWaits ? window.blocked : window.wall - window.cpu;
    const double blockedPerProbe
        = static_cast<double>(std::max(blocked.count(), nanoseconds::rep { 0 })) / probes;
    const bool saturated = static_cast<double>(window.processCpu.count())
        >= SATURATED * m_cores * static_cast<double>(window.elapsed.count());
    const bool waits
        = blockedPerProbe >= static_cast<double>(WAIT_WORTH_HIDING.count()) && blockedPerProbe >= cpuPerProbe;

    if (waits && !saturated) {
        const double cpu = std::max(cpuPerProbe, static_cast<double>(LEAST_CPU.count()));
        const double wanted = std::ceil(m_cores * (cpu + blockedPerProbe) / cpu);
        if (wanted > m_size)
            m_size = static_cast<int>(std::min({ wanted, 2.0 * m_size, static_cast<double>(m_most) }));
    } else if (saturated || blockedPerProbe < cpuPerProbe / 2
        || blockedPerProbe < static_cast<double>(WAIT_WORTH_HIDING.count())) {
        m_size = std::max(m_least, m_size - std::max(1, m_size / 4));
    }
    return m_size;
}

} // namespace cmcheck
