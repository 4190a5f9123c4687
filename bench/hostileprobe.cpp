// How long one probe of a hostile file takes and what it allocates, from disk as a scan probes.
//
//   cmcheck-hostileprobe write DIR        writes the hostile fixtures into DIR (holes where a
//                                         chunk declares gigabytes), one file per fixture, and
//                                         the pictures that cost a preview's decoder most
//   cmcheck-hostileprobe probe FILE [N]   probes FILE once to warm the cache, then N times (10);
//                                         prints the median and the worst time of one probe in
//                                         ms, the largest heap peak of one probe in bytes, and
//                                         the outcome

#include "allocationmeter.h"
#include "hostilefixtures.h"
#include "jpegfixtures.h"
#include "measure/pictureprobe.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// A baseline JPEG of 8 × 8 whose frame header claims width × height: libjpeg makes up the rows
// that are not there, so a decoder does the whole picture's work on a few hundred bytes.
QByteArray baselineJpegClaiming(int width, int height)
{
    cmcheck::test::JpegFixture fixture;
    fixture.width = 8;
    fixture.height = 8;
    QByteArray bytes = cmcheck::test::writeJpeg(fixture);
    const qsizetype sof = bytes.indexOf("\xFF\xC0");
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

QByteArray noise24Megapixels()
{
    cmcheck::test::JpegFixture fixture;
    fixture.width = 6000;
    fixture.height = 4000;
    fixture.noise = true;
    return cmcheck::test::writeJpeg(fixture);
}

// What costs a preview's decoder most, beside the probe's hostile files: frames that claim far
// more than the file holds, and the heaviest ordinary picture (24 megapixels of noise).
std::vector<cmcheck::test::HostileFixture> decoderFixtures()
{
    return {
        { "jpeg_progressive_claiming_50000_by_50000",
            [] { return cmcheck::test::progressiveJpegClaiming(50000, 50000); } },
        { "jpeg_progressive_claiming_15000_by_15000",
            [] { return cmcheck::test::progressiveJpegClaiming(15000, 15000); } },
        { "jpeg_baseline_claiming_16000_by_16000", [] { return baselineJpegClaiming(16000, 16000); } },
        { "jpeg_6000_by_4000_of_noise", noise24Megapixels },
    };
}

int writeFixtures(const QString& dir)
{
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    std::vector<cmcheck::test::HostileFixture> fixtures = cmcheck::test::hostileFixtures();
    for (cmcheck::test::HostileFixture& fixture : decoderFixtures())
        fixtures.push_back(std::move(fixture));
    for (const cmcheck::test::HostileFixture& fixture : fixtures) {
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
