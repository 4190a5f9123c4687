#pragma once

#include <chrono>
#include <cstdint>

namespace cmcheck {

// What the calling thread has used so far: its CPU time (user and system) and how often it gave
// the processor up to wait (blocked on a read, a lock, a sleep), which tells a probe that waited
// for the disk or the network from one that was only pre-empted.
struct ThreadUsage {
    std::chrono::nanoseconds cpu { 0 };
    std::int64_t waits = 0; // voluntary context switches
    bool countsWaits = false; // false where the platform does not count them (Windows)
};

[[nodiscard]] ThreadUsage currentThreadUsage();

// The CPU time of the whole process so far (every thread).
[[nodiscard]] std::chrono::nanoseconds processCpuTime();

// The cores this process may run on (its affinity where the platform has one), at least 1.
[[nodiscard]] int availableCores();

} // namespace cmcheck
