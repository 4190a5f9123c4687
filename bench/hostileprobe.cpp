// How long one probe of a hostile file takes and what it allocates, from disk as a scan probes.
//
//   cmcheck-hostileprobe write DIR        writes the hostile fixtures into DIR (holes where a
//                                         chunk declares gigabytes), one file per fixture
//   cmcheck-hostileprobe probe FILE [N]   probes FILE once to warm the cache, then N times (10);
//                                         prints the median and the worst time of one probe in
//                                         ms, the largest heap peak of one probe in bytes, and
//                                         the outcome

#include "allocationmeter.h"
#include "hostilefixtures.h"
#include "measure/pictureprobe.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int writeFixtures(const QString& dir)
{
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    for (const cmcheck::test::HostileFixture& fixture : cmcheck::test::hostileFixtures()) {
        QFile file(QDir(dir).filePath(QString::fromStdString(fixture.name)));
        const QByteArray bytes = fixture.bytes();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
            || (fixture.sparseSize > bytes.size() && !file.resize(fixture.sparseSize))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        std::printf("%s\n", fixture.name.c_str());
    }
    return 0;
}

int probeFile(const QString& path, int runs)
{
    bool ok = cmcheck::probePicture(path).ok;
    std::vector<double> times;
    std::size_t worstPeak = 0;
    for (int i = 0; i < runs; ++i) {
        const cmcheck::test::AllocationMeter meter;
        const auto start = std::chrono::steady_clock::now();
        ok = cmcheck::probePicture(path).ok;
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        worstPeak = std::max(worstPeak, meter.peakBytes());
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "%.3f %.3f %zu %s\n", times[times.size() / 2], times.back(), worstPeak, ok ? "measured" : "failed");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && QByteArray(argv[1]) == "write")
        return writeFixtures(QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && QByteArray(argv[1]) == "probe")
        return probeFile(QString::fromLocal8Bit(argv[2]), argc >= 4 ? std::max(1, std::atoi(argv[3])) : 10);
    std::fprintf(stderr, "usage: cmcheck-hostileprobe write DIR | probe FILE [RUNS]\n");
    return 2;
}
