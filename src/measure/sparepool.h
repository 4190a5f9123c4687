#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace cmcheck {

// Objects costly to make (a read-ahead block, a decompressor) kept for the next file once a
// probe is done with them, whichever thread takes them next. In place of a thread_local: with
// MinGW's threads a thread_local with a destructor can free garbage when its thread ends.
template <class T, class Deleter = std::default_delete<T>> class SparePool {
public:
    using Pointer = std::unique_ptr<T, Deleter>;

    explicit SparePool(std::size_t most)
        : m_most(most)
    {
    }

    // A spare one, or none when all are in use (the caller makes one).
    [[nodiscard]] Pointer take()
    {
        const std::scoped_lock lock(m_mutex);
        if (m_spare.empty())
            return nullptr;
        Pointer taken = std::move(m_spare.back());
        m_spare.pop_back();
        return taken;
    }

    // Kept for the next taker; let go when the pool holds its most already.
    void giveBack(Pointer object)
    {
        if (!object)
            return;
        const std::scoped_lock lock(m_mutex);
        if (m_spare.size() < m_most)
            m_spare.push_back(std::move(object));
    }

private:
    std::size_t m_most;
    std::mutex m_mutex;
    std::vector<Pointer> m_spare;
};

} // namespace cmcheck
