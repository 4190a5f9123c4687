// How soon a preview's decode ends once it is no longer wanted: a decode of FILE starts on a
// thread of its own, is asked to stop AFTER_MS later, and the time until decodePicture returns
// is measured, as the quick look's worker asks it when the operator moves on.
//
//   cmcheck-decodecancel FILE [AFTER_MS [RUNS [WIDTH HEIGHT]]]     (20 ms, 5 runs, 1536 × 864)
//
// Prints the worst time from the stop asked to the decode's return in ms (0 when every decode
// ended before it was asked), the longest decode left alone, and how the last cancelled run
// ended.

#include "preview/picturedecoder.h"

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

const char* outcomeName(cmcheck::DecodeOutcome outcome)
{
    switch (outcome) {
    case cmcheck::DecodeOutcome::Decoded:
        return "decoded";
    case cmcheck::DecodeOutcome::Unreadable:
        return "unreadable";
    case cmcheck::DecodeOutcome::TooLarge:
        return "too-large";
    case cmcheck::DecodeOutcome::Cancelled:
        break;
    }
    return "cancelled";
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: cmcheck-decodecancel FILE [AFTER_MS [RUNS [WIDTH HEIGHT]]]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const std::chrono::milliseconds after { argc > 2 ? std::atoi(argv[2]) : 20 };
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const QSize bound = argc > 5 ? QSize(std::atoi(argv[4]), std::atoi(argv[5])) : QSize(1536, 864);

    // Left alone first: how long the decode takes when nothing stops it.
    const Clock::time_point aloneStart = Clock::now();
    (void)cmcheck::decodePicture(path, bound);
    const double alone = millisecondsBetween(aloneStart, Clock::now());

    double worst = 0;
    cmcheck::DecodeOutcome last = cmcheck::DecodeOutcome::Decoded;
    for (int run = 0; run < runs; ++run) {
        std::atomic<bool> stop { false };
        std::atomic<bool> done { false };
        Clock::time_point returned;
        std::thread decoder([&] {
            last = cmcheck::decodePicture(path, bound, [&stop] { return stop.load(); }).outcome;
            returned = Clock::now();
            done = true;
        });
        std::this_thread::sleep_for(after);
        const Clock::time_point asked = Clock::now();
        const bool endedBefore = done.load();
        stop = true;
        decoder.join();
        if (!endedBefore)
            worst = std::max(worst, millisecondsBetween(asked, returned));
    }
    std::printf("%.2f %.2f %s\n", worst, alone, outcomeName(last));
    return 0;
}
