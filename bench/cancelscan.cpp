// How fast a scan answers a cancel: starts scanFolder on DIR, requests the stop after the
// given time, and prints how long the scan took to return after it, with the files it had
// found and probed. Through the slow share at 50 ms per request a scan should answer within
// 0.5 s.
//
//   cmcheck-cancelscan DIR [MILLISECONDS]      (default 1000)

#include "catalogue/folderscan.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stop_token>
#include <thread>

int main(int argc, char* argv[])
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: cmcheck-cancelscan DIR [MILLISECONDS]\n");
        return 2;
    }
    const QCoreApplication app(argc, argv);
    const auto after = std::chrono::milliseconds(argc == 3 ? std::atoi(argv[2]) : 1000);
    std::stop_source stop;
    std::chrono::steady_clock::time_point requested;
    std::jthread canceller([&] {
        std::this_thread::sleep_for(after);
        requested = std::chrono::steady_clock::now();
        stop.request_stop();
    });
    cmcheck::ScanOptions options;
    options.stop = stop.get_token();
    const cmcheck::ScanResult result = cmcheck::scanFolder(QString::fromLocal8Bit(argv[1]), options);
    const auto returned = std::chrono::steady_clock::now();
    canceller.join();
    const double answer
        = result.cancelled ? std::chrono::duration<double>(returned - requested).count() : 0.0;
    std::printf("%s after %lld ms: %lld files found, %zu probed, %d probing threads at most; returned %.3f s "
                "after the stop\n",
        result.cancelled ? "cancelled" : "finished before the stop", static_cast<long long>(after.count()),
        static_cast<long long>(result.fileCount), result.rows.size(), result.peakThreads, answer);
    return 0;
}
