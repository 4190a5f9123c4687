#pragma once

#include <chrono>

namespace cmcheck {

// The probes that ended in one stretch of time, their times summed.
struct ProbeWindow {
    int probes = 0;
    std::chrono::nanoseconds wall { 0 }; // from start to end of each probe
    std::chrono::nanoseconds cpu { 0 }; // the CPU time the probing threads used in them
    // Of wall, the time the probes were blocked on a read, the network or a lock (blockedBetween:
    // not the time they waited for a core, pre-empted by others).
    std::chrono::nanoseconds blocked { 0 };
    // False where the platform does not tell a wait from pre-emption (Windows): the wait is then
    // wall less CPU time of the whole window, blocked unused.
    bool countsWaits = true;
    std::chrono::nanoseconds elapsed { 0 }; // the stretch itself
    std::chrono::nanoseconds processCpu { 0 }; // the CPU time the whole process used in it

    // Long enough to judge by: a few probes over at least 10 ms, or 200 ms where CPU time is
    // counted per scheduler tick (Windows, 15.6 ms) and only a longer window averages it out.
    [[nodiscard]] bool isComplete() const;
};

// How many probes the scan keeps in flight. Where the probes mostly wait (a network share, a
// cold disk), more of them at once hide the wait: the size grows towards the number that keeps
// the cores busy (Little's law: cores × time per probe ÷ CPU time per probe), at most doubling
// per window. Where they compute (local files in the page cache), or the process already uses
// (nearly) every core, it shrinks back by a quarter per window towards least. Run-queue delay is
// not counted as waiting, so a pool that is too large for the cores cannot keep itself large.
class ProbePoolSizer {
public:
    ProbePoolSizer(int least, int most, int cores);

    [[nodiscard]] int size() const { return m_size; }
    [[nodiscard]] int least() const { return m_least; }
    [[nodiscard]] int most() const { return m_most; }

    // The size for the next window, from what the last one measured.
    int adjust(const ProbeWindow& window);

private:
    int m_least;
    int m_most;
    int m_cores;
    int m_size;
};

} // namespace cmcheck
