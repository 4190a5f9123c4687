#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace cmcheck {

// Objects costly to make (a read-ahead block, a decompressor) kept for the next file once a
// probe is done with them, whichever thread takes them next. In place of a thread_local: with
// MinGW's threads a thread_local with a destructor can free garbage when its thread ends. Each
// spare lies in a slot of its own, taken and filled by one atomic step, so probing threads that
// take and give back at once take no lock.
template <class T, class Deleter = std::default_delete<T>> class SparePool {
public:
    using Pointer = std::unique_ptr<T, Deleter>;

    explicit SparePool(std::size_t most)
        : m_slots(most)
    {
    }

    // A spare one, or none when all are in use (the caller makes one).
    [[nodiscard]] Pointer take()
    {
        for (Slot& slot : m_slots) {
            if (slot.spare.load(std::memory_order_relaxed) == nullptr)
                continue;
            if (Raw taken = slot.spare.exchange(nullptr, std::memory_order_acquire))
                return Pointer(taken);
        }
        return nullptr;
    }

    // Kept for the next taker; let go when the pool holds its most already.
    void giveBack(Pointer object)
    {
        if (!object)
            return;
        for (Slot& slot : m_slots) {
            Raw empty = nullptr;
            if (slot.spare.load(std::memory_order_relaxed) == nullptr
                && slot.spare.compare_exchange_strong(empty, object.get(), std::memory_order_release)) {
                (void)object.release();
                return;
            }
        }
    }

private:
    using Raw = typename Pointer::pointer;
    // One to a cache line, so threads at different slots do not contend.
    struct alignas(64) Slot {
        std::atomic<Raw> spare { nullptr };
    };

    std::vector<Slot> m_slots;
};

} // namespace cmcheck
