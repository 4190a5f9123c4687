#include "catalogue/probepool.h"
#include "catalogue/threadusage.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    using std::chrono::microseconds;
    using std::chrono::milliseconds;

    // A window of probes that each took wall, of which cpu computing and blocked waiting, over
    // 20 ms in which the process used processCpu (a tenth of one core unless given).
    ProbeWindow window(int probes, microseconds wall, microseconds cpu, microseconds blocked,
        microseconds processCpu = microseconds(2000))
    {
        ProbeWindow w;
        w.probes = probes;
        w.wall = wall * probes;
        w.cpu = cpu * probes;
        w.blocked = blocked * probes;
        w.elapsed = milliseconds(20);
        w.processCpu = processCpu;
        return w;
    }

    // Probes on a share: 5 ms each, 50 us of it computing, the rest waiting for the server.
    const ProbeWindow ON_A_SHARE = window(10, microseconds(5000), microseconds(50), microseconds(4950));
    // Probes of local files in the page cache: all computing.
    const ProbeWindow LOCAL
        = window(400, microseconds(50), microseconds(50), microseconds(0), microseconds(19000));

    std::vector<int> sizesOver(ProbePoolSizer& sizer, const ProbeWindow& w, int windows)
    {
        std::vector<int> sizes;
        for (int i = 0; i < windows; ++i)
            sizes.push_back(sizer.adjust(w));
        return sizes;
    }

    TEST(ProbePoolSizer, StartsAtItsLeast)
    {
        const ProbePoolSizer sizer(2, 64, 2);
        EXPECT_EQ(sizer.size(), 2);
        EXPECT_EQ(ProbePoolSizer(8, 4, 2).most(), 8); // never fewer than least
    }

    TEST(ProbePoolSizer, DoublesPerWindowWhileTheProbesWaitUpToItsMost)
    {
        ProbePoolSizer sizer(2, 48, 2);
        EXPECT_EQ(sizesOver(sizer, ON_A_SHARE, 7), std::vector<int>({ 4, 8, 16, 32, 48, 48, 48 }));
    }

    TEST(ProbePoolSizer, GrowsOnlyToWhatKeepsTheCoresBusy)
    {
        // Half of each probe computing: two probes per core keep the cores busy.
        ProbePoolSizer sizer(2, 64, 2);
        const ProbeWindow halfWaiting
            = window(10, microseconds(2000), microseconds(1000), microseconds(1000));
        EXPECT_EQ(sizesOver(sizer, halfWaiting, 4), std::vector<int>({ 4, 4, 4, 4 }));
    }

    TEST(ProbePoolSizer, ShrinksBackByAQuarterPerWindowOnceTheFilesAreLocal)
    {
        ProbePoolSizer sizer(2, 64, 2);
        (void)sizesOver(sizer, ON_A_SHARE, 6);
        ASSERT_EQ(sizer.size(), 64);
        EXPECT_EQ(sizesOver(sizer, LOCAL, 14),
            std::vector<int>({ 48, 36, 27, 21, 16, 12, 9, 7, 6, 5, 4, 3, 2, 2 }));
    }

    TEST(ProbePoolSizer, DoesNotGrowForProbesOnlyPreemptedByOthers)
    {
        // Each probe took 10 times its CPU time, but gave the processor up to wait in none: the
        // cores were busy with other work, and more threads would only queue for them.
        ProbePoolSizer sizer(2, 64, 2);
        const ProbeWindow preempted = window(10, microseconds(500), microseconds(50), microseconds(0));
        EXPECT_EQ(sizesOver(sizer, preempted, 3), std::vector<int>({ 2, 2, 2 }));
    }

    TEST(ProbePoolSizer, DoesNotGrowForWaitsTooShortToHide)
    {
        ProbePoolSizer sizer(2, 64, 2);
        const ProbeWindow shortWaits = window(100, microseconds(16), microseconds(2), microseconds(14));
        EXPECT_EQ(sizesOver(sizer, shortWaits, 3), std::vector<int>({ 2, 2, 2 }));
    }

    TEST(ProbePoolSizer, ShrinksWhenTheProcessUsesEveryCoreEvenIfProbesWait)
    {
        ProbePoolSizer sizer(2, 64, 2);
        (void)sizesOver(sizer, ON_A_SHARE, 3);
        ASSERT_EQ(sizer.size(), 16);
        ProbeWindow busy = ON_A_SHARE;
        busy.processCpu = microseconds(36000); // 1.8 of 2 cores over 20 ms
        EXPECT_EQ(sizesOver(sizer, busy, 2), std::vector<int>({ 12, 9 }));
    }

    TEST(ProbePoolSizer, HoldsWhileTheProbesWaitAboutAsLongAsTheyCompute)
    {
        ProbePoolSizer sizer(2, 64, 2);
        (void)sizesOver(sizer, ON_A_SHARE, 2);
        ASSERT_EQ(sizer.size(), 8);
        const ProbeWindow between = window(10, microseconds(1700), microseconds(1000), microseconds(700));
        EXPECT_EQ(sizesOver(sizer, between, 2), std::vector<int>({ 8, 8 }));
    }

    // Windows counts no waits: wall less CPU time of the whole window stands for them.
    TEST(ProbePoolSizer, WithoutCountedWaitsTakesWallLessCpuTimeAsTheWait)
    {
        ProbePoolSizer sizer(2, 64, 2);
        ProbeWindow share = ON_A_SHARE;
        share.countsWaits = false;
        share.blocked = microseconds(0);
        EXPECT_EQ(sizesOver(sizer, share, 2), std::vector<int>({ 4, 8 }));
        ProbeWindow local = LOCAL;
        local.countsWaits = false;
        local.blocked = microseconds(123456); // not looked at
        EXPECT_EQ(sizesOver(sizer, local, 2), std::vector<int>({ 6, 5 }));
    }

    TEST(ProbeWindow, IsCompleteAfterAFewProbesOverTenMillisecondsOr200WithoutCountedWaits)
    {
        ProbeWindow w = window(4, microseconds(100), microseconds(100), microseconds(0));
        w.elapsed = milliseconds(10);
        EXPECT_TRUE(w.isComplete());
        w.elapsed = milliseconds(9);
        EXPECT_FALSE(w.isComplete());
        w.elapsed = milliseconds(100);
        w.probes = 3;
        EXPECT_FALSE(w.isComplete());
        w.probes = 4;
        w.countsWaits = false;
        EXPECT_FALSE(w.isComplete());
        w.elapsed = milliseconds(200);
        EXPECT_TRUE(w.isComplete());
    }

    TEST(BlockedBetween, IsWallLessCpuLessTheWaitForACoreOrTheWallOfAProbeThatGaveUpTheCore)
    {
        ThreadUsage before;
        before.cpu = microseconds(100);
        before.runQueue = microseconds(50);
        before.countsRunQueue = true;
        ThreadUsage after = before;
        after.cpu = microseconds(400);
        after.runQueue = microseconds(250);
        EXPECT_EQ(blockedBetween(before, after, microseconds(1000)), microseconds(500));
        EXPECT_EQ(blockedBetween(before, after, microseconds(400)), microseconds(0)); // never below 0
        // Counting waits too: a thread that never gave the core up was not blocked, though its
        // clocks miss time (a virtual machine's host ran something else).
        before.countsWaits = after.countsWaits = true;
        before.waits = after.waits = 7;
        EXPECT_EQ(blockedBetween(before, after, microseconds(1000)), microseconds(0));
        after.waits = 8;
        EXPECT_EQ(blockedBetween(before, after, microseconds(1000)), microseconds(500));

        ThreadUsage waited;
        waited.cpu = microseconds(100);
        waited.waits = 3;
        waited.countsWaits = true;
        ThreadUsage later = waited;
        later.cpu = microseconds(400);
        EXPECT_EQ(blockedBetween(waited, later, microseconds(1000)), microseconds(0)); // only pre-empted
        later.waits = 4;
        EXPECT_EQ(blockedBetween(waited, later, microseconds(1000)), microseconds(700));

        EXPECT_EQ(blockedBetween(ThreadUsage {}, ThreadUsage {}, microseconds(1000)), std::nullopt);
    }

    // On this machine: a thread asleep was blocked, one computing was not (however busy the
    // machine, the time it waited for a core is not counted).
    TEST(ThreadUsageMeter, CountsASleepAsBlockedAndComputingAsNot)
    {
        const ThreadUsageMeter meter;
        const auto measure = [&](const auto& work) {
            const auto start = std::chrono::steady_clock::now();
            const ThreadUsage before = meter.read();
            work();
            const ThreadUsage after = meter.read();
            return blockedBetween(before, after, std::chrono::steady_clock::now() - start);
        };
        const auto asleep = measure([] { std::this_thread::sleep_for(milliseconds(30)); });
        if (!asleep)
            GTEST_SKIP() << "this platform does not tell blocking from pre-emption";
        EXPECT_GE(*asleep, milliseconds(20));
        const auto computing = measure([] {
            const auto end = std::chrono::steady_clock::now() + milliseconds(30);
            while (std::chrono::steady_clock::now() < end) { }
        });
        ASSERT_TRUE(computing.has_value());
        EXPECT_LT(*computing, milliseconds(10));
    }

} // namespace
} // namespace cmcheck::test
