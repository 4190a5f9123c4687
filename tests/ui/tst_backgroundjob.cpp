#include "ui/backgroundjob.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    // A result that owns heap memory, so that one written into a destroyed member, or never
    // destroyed, shows under AddressSanitizer and LeakSanitizer.
    using Lines = std::vector<std::string>;

    TEST(BackgroundJob, givesWhatTheWorkCameToAndThenRunsAgain)
    {
        BackgroundJob<Lines> job;
        std::atomic<bool> finished = false;
        job.start([](std::stop_token) { return Lines { "first" }; }, [&] { finished = true; });
        EXPECT_TRUE(job.isRunning());
        EXPECT_EQ(job.takeResult(), Lines { "first" });
        EXPECT_TRUE(finished);
        EXPECT_FALSE(job.isRunning());

        job.start([](std::stop_token) { return Lines { "second", "run" }; });
        EXPECT_EQ(job.takeResult(), (Lines { "second", "run" }));
        EXPECT_EQ(job.takeResult(), Lines {});
    }

    TEST(BackgroundJob, requestStopEndsWorkThatPollsItsToken)
    {
        BackgroundJob<Lines> job;
        std::atomic<bool> started = false;
        job.start([&](std::stop_token stop) {
            started = true;
            while (!stop.stop_requested())
                std::this_thread::yield();
            return Lines { "stopped" };
        });
        while (!started)
            std::this_thread::yield();
        job.requestStop();
        EXPECT_EQ(job.takeResult(), Lines { "stopped" });
    }

    // The work runs until it is asked to stop, then writes a result and says it has finished:
    // destroying the job must ask, wait for both, and leave nothing behind.
    TEST(BackgroundJob, destroyedWhileRunningStopsTheWorkAndWaitsForIt)
    {
        auto job = std::make_unique<BackgroundJob<Lines>>();
        std::atomic<bool> started = false;
        std::atomic<bool> finished = false;
        job->start(
            [&](std::stop_token stop) {
                started = true;
                while (!stop.stop_requested())
                    std::this_thread::yield();
                return Lines(100, std::string(64, 'x'));
            },
            [&] { finished = true; });
        while (!started)
            std::this_thread::yield();

        job.reset();

        EXPECT_TRUE(finished);
    }

} // namespace
} // namespace cmcheck
