#pragma once

#include <cstddef>

namespace cmcheck::test {

// Counts what the process asks of malloc while a meter lives: the largest single request (also
// one that fails, as the memory a library never touches shows only there) and the peak of bytes
// allocated above the level at its start. Meters do not nest. It counts on glibc without a
// sanitizer (which brings its own allocator); elsewhere isCounting() is false and both read 0.
class AllocationMeter {
public:
    AllocationMeter();
    ~AllocationMeter();
    AllocationMeter(const AllocationMeter&) = delete;
    AllocationMeter& operator=(const AllocationMeter&) = delete;

    [[nodiscard]] std::size_t largestRequest() const;
    [[nodiscard]] std::size_t peakBytes() const;

    [[nodiscard]] static bool isCounting();
};

} // namespace cmcheck::test
