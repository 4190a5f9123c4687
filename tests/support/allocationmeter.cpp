/*
 * Measures heap use by defining malloc, calloc, realloc and free in the program itself and
 * forwarding each call to glibc. The hooks update shared atomic counters only while the counting
 * flag is set; a meter's constructor resets the counters and sets the flag, and its destructor
 * clears it. Where the hooks are compiled out, the counters stay at zero.
 */
#include "allocationmeter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test is nested because a preprocessor that lacks __has_feature cannot parse a call
// to it, even behind &&.
#define CMCHECK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CMCHECK_UNDER_ASAN 1
#endif
#if defined(__GLIBC__) && !defined(CMCHECK_UNDER_ASAN)
#define CMCHECK_COUNT_ALLOCATIONS 1
#endif

#ifdef CMCHECK_COUNT_ALLOCATIONS
#include <malloc.h>
#endif

namespace cmcheck::test {

namespace {
    // These are constant-initialised, so a hook called before dynamic initialisation, or from
    // another thread, finds valid values.
    std::atomic<bool> counting { false };
    // Can go below zero: a block allocated before the meter started is subtracted when it is freed
    // during the count.
    std::atomic<std::int64_t> live { 0 };
    std::atomic<std::int64_t> peak { 0 };
    std::atomic<std::size_t> largest { 0 };

    [[maybe_unused]] void noteRequest(std::size_t size)
    {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once this size is stored or another
        // thread has stored one at least as large.
        while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) { }
    }

    [[maybe_unused]] void noteChange(std::int64_t delta)
    {
        const std::int64_t now = live.fetch_add(delta, std::memory_order_relaxed) + delta;
        std::int64_t seen = peak.load(std::memory_order_relaxed);
        while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) { }
    }
} // namespace

AllocationMeter::AllocationMeter()
{
    // The counters are cleared before counting is switched on, so that no counted call is wiped
    // out by the reset.
    live = 0;
    peak = 0;
    largest = 0;
    counting = true;
}

AllocationMeter::~AllocationMeter() { counting = false; }

std::size_t AllocationMeter::largestRequest() const { return largest; }

std::size_t AllocationMeter::peakBytes() const
{
    return static_cast<std::size_t>(std::max<std::int64_t>(peak, 0));
}

bool AllocationMeter::isCounting()
{
#ifdef CMCHECK_COUNT_ALLOCATIONS
    return true;
#else
    return false;
#endif
}

} // namespace cmcheck::test

#ifdef CMCHECK_COUNT_ALLOCATIONS
// Stand in for glibc's allocator entry points (the format libraries' calls come here too) and
// pass every call on to glibc's own functions.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size)
{
    void* block = __libc_malloc(size);
    if (cmcheck::test::counting.load(std::memory_order_relaxed)) {
        cmcheck::test::noteRequest(size);
        if (block != nullptr)
            cmcheck::test::noteChange(static_cast<std::int64_t>(malloc_usable_size(block)));
    }
    return block;
}

void* calloc(std::size_t count, std::size_t size)
{
    void* block = __libc_calloc(count, size);
    if (cmcheck::test::counting.load(std::memory_order_relaxed)) {
        cmcheck::test::noteRequest(count * size);
        if (block != nullptr)
            cmcheck::test::noteChange(static_cast<std::int64_t>(malloc_usable_size(block)));
    }
    return block;
}

void* realloc(void* block, std::size_t size)
{
    const bool count = cmcheck::test::counting.load(std::memory_order_relaxed);
    // The old size must be read before the call, as the block may be gone afterwards.
    const auto before = static_cast<std::int64_t>(block != nullptr && count ? malloc_usable_size(block) : 0);
    void* moved = __libc_realloc(block, size);
    // A block growing from 24 to 40 usable bytes adds 16. A null result for size 0 means the block
    // was freed; for another size the old block is still there, so the live total stays.
    if (count) {
        cmcheck::test::noteRequest(size);
        if (moved != nullptr)
            cmcheck::test::noteChange(static_cast<std::int64_t>(malloc_usable_size(moved)) - before);
        else if (size == 0)
            cmcheck::test::noteChange(-before);
    }
    return moved;
}

void free(void* block)
{
    if (block != nullptr && cmcheck::test::counting.load(std::memory_order_relaxed))
        cmcheck::test::noteChange(-static_cast<std::int64_t>(malloc_usable_size(block)));
    __libc_free(block);
}
}
#endif
