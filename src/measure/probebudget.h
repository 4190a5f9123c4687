#pragma once

#include <cstddef>
#include <cstdint>

namespace cmcheck {

// What one probe may spend on one file. Headers of real pictures need a few KiB and a few
// dozen steps; a file that asks for more is hostile or broken, and its probe fails rather
// than stalling the scan or taking gigabytes.
namespace ProbeBudget {
    // Bytes handed to the readers in all.
    inline constexpr std::int64_t BYTES = std::int64_t { 8 } * 1024 * 1024;
    // Chunks, segments, boxes and resources stepped over unread while looking for the few a
    // reader needs.
    inline constexpr int SKIPS = 4096;
    // The largest single block a format library may allocate for one file's header data.
    inline constexpr std::size_t LIBRARY_ALLOCATION = std::size_t { 8 } * 1024 * 1024;
}

} // namespace cmcheck
