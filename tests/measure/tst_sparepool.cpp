#include "measure/sparepool.h"

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    std::atomic<int> g_alive { 0 };

    struct Counted {
        Counted() { ++g_alive; }
        ~Counted() { --g_alive; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
        std::atomic<int> holders { 0 };
    };

    // Threads taking and giving back at once never hold one object together, and every object
    // is either kept (at most the pool's most) or let go: none is lost, none freed twice.
    TEST(SparePool, HandsEachSpareToOneTakerAtATimeAndKeepsAtMostItsMost)
    {
        constexpr std::size_t MOST = 4;
        {
            SparePool<Counted> pool(MOST);
            std::atomic<int> shared { 0 };
            std::vector<std::jthread> threads;
            for (int t = 0; t < 8; ++t) {
                threads.emplace_back([&] {
                    for (int i = 0; i < 20'000; ++i) {
                        SparePool<Counted>::Pointer object = pool.take();
                        if (!object)
                            object = std::make_unique<Counted>();
                        if (++object->holders != 1)
                            ++shared;
                        --object->holders;
                        pool.giveBack(std::move(object));
                    }
                });
            }
            threads.clear();
            EXPECT_EQ(shared.load(), 0);
            EXPECT_LE(g_alive.load(), static_cast<int>(MOST));

            std::set<Counted*> taken;
            while (SparePool<Counted>::Pointer object = pool.take())
                EXPECT_TRUE(taken.insert(object.release()).second);
            EXPECT_EQ(taken.size(), static_cast<std::size_t>(g_alive.load()));
            for (Counted* object : taken)
                delete object; // NOLINT(cppcoreguidelines-owning-memory)
        }
        EXPECT_EQ(g_alive.load(), 0);
    }

} // namespace
} // namespace cmcheck::test
