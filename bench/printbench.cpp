// The print files' benchmark: a corpus of camera-sized JPEGs, one picture's conversion on one
// thread, an export of a folder at mixed sizes, the crop ImageMagick is given for the same
// print, and the SSIM of two files. bench/print.sh runs them against ImageMagick.
#include "measure/pictureprobe.h"
#include "printfixtures.h"
#include "printing/printexport.h"
#include "printing/printgeometry.h"
#include "printing/printrender.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace cmcheck;

namespace {

// The sizes an export of the corpus is spread over, one after the other.
const std::array<SizeEntry, 6> SIZES { SizeEntry { QStringLiteral("5寸"), 12.7F, 8.9F, 1.0F },
    SizeEntry { QStringLiteral("6寸"), 15.2F, 10.2F, 1.5F },
    SizeEntry { QStringLiteral("7寸"), 17.8F, 12.7F, 2.0F },
    SizeEntry { QStringLiteral("8寸"), 20.3F, 15.2F, 3.0F },
    SizeEntry { QStringLiteral("10寸"), 25.4F, 20.3F, 5.0F },
    SizeEntry { QStringLiteral("12寸"), 30.5F, 25.4F, 8.0F } };

// A file that cannot be opened gives an empty array, just as an empty file does; callers cannot
// tell the two apart.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A camera-like picture: smooth light with grain, 6000 × 4000 (portrait for odd numbers; every
// fourth one stored landscape with an EXIF turn), as a camera writes at quality 92.
int writeCorpus(const QString& dir, int count)
{
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        // The cases repeat every four pictures: 0 and 2 are plain landscape, 1 is stored as 4000 ×
        // 6000, and 3 is stored as 6000 × 4000 with orientation 6, so it is portrait only once
        // turned.
        const bool portrait = i % 2 == 1;
        const bool turned = i % 4 == 3;
        test::PrintFixture fixture
            = test::sized(portrait && !turned ? 4000 : 6000, portrait && !turned ? 6000 : 4000);
        // The seed depends on the index alone, so a repeated run writes the same pixels. The
        // lambda holds it by reference and advances it per call, so the fixture must be written
        // before this iteration ends.
        std::uint32_t seed = 12345U + static_cast<std::uint32_t>(i);
        const double phase = i * 0.7;
        fixture.pixel = [&seed, phase](int x, int y) {
            seed = seed * 1664525U + 1013904223U;
            // Unsigned overflow wraps the generator at 32 bits. Its low bits repeat quickly, so
            // the grain comes from the top byte: modulo 7, less 3, gives -3 to 3.
            const int grain = static_cast<int>((seed >> 24) % 7) - 3;
            // Light swings between 0.25 and 0.75, which leaves room for the grain at both ends.
            // All three samples of a pixel share one grain value, so the noise is in brightness
            // more than in colour.
            const double light = 0.5 + 0.25 * std::sin(x / 450.0 + phase) * std::cos(y / 380.0 - phase);
            const auto sample = [grain](double v) {
                return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v * 255) + grain, 0, 255));
            };
            return test::Samples { sample(light), sample(light * 0.85 + 0.1), sample(1.0 - light * 0.8), 0 };
        };
        if (turned)
            fixture.exif = test::cameraExif(6);
        fixture.ppi = 240;
        fixture.quality = 92;
        fixture.subsampled = true;
        // Four padded digits keep name order equal to number order up to 9999; exportFolder sorts
        // by name and gives out sizes by that position.
        const QString path = QDir(dir).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(path);
        // Encoding happens inside the condition, only once the file is open. The first failure
        // ends the run and leaves the earlier pictures in place.
        if (!file.open(QIODevice::WriteOnly) || file.write(test::writePrintFixture(fixture)) < 0)
            return 1;
    }
    return 0;
}

// Wraps round the table: index 7 gives 7 % 6 = 1, the 6寸 entry. exportFolder and cropOf both
// choose through here, so the same index means the same size in both.
const SizeEntry& sizeOf(int index) { return SIZES[static_cast<std::size_t>(index) % SIZES.size()]; }

QSize targetOf(const QString& path, const SizeEntry& size, int ppi)
{
    const ProbeResult probe = probePicture(path);
    return printPixels(size.width, size.height, ppi, QSize(probe.widthPx, probe.heightPx));
}

// One picture to 6寸 at 300 ppi, on this thread: the fastest and the median of runs.
int timeOne(const QString& path, const QString& output, int runs)
{
    // Reading and probing come before the clock starts, so the times leave out loading the source.
    const QByteArray bytes = readAll(path);
    const ProbeResult probe = probePicture(path);
    // The entry at index 1 is the 6寸 that the printed line names in words; reordering SIZES means
    // changing that text too.
    const PrintRender render { targetOf(path, SIZES[1], 300), PrintFit::Crop, {}, 300, 95 };
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const RenderOutcome outcome = renderPrint(bytes, probe.orientation, output, render);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (!outcome.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(outcome.reason));
            return 1;
        }
        times.push_back(took.count());
    }
    // Once sorted, the front is the fastest and the middle element the median: index 3 of 7 runs.
    // runs must be at least 1, or there is no front to read.
    std::sort(times.begin(), times.end());
    std::printf("one picture to 6寸 at 300 ppi: fastest %.1f ms, median %.1f ms (%d runs)\n", times.front(),
        times[times.size() / 2], runs);
    return 0;
}

// Every picture of the folder, the nth at the nth size of SIZES, on threads threads.
int exportFolder(const QString& dir, const QString& destination, int threads)
{
    std::vector<PrintOrder> orders;
    // The position in this sorted list is the index cropOf must be given for the same picture.
    const QStringList names = QDir(dir).entryList({ QStringLiteral("*.jpg") }, QDir::Files, QDir::Name);
    for (int i = 0; i < names.size(); ++i) {
        const SizeEntry& size = sizeOf(i);
        OrderItem item { names[i], QDir(dir).filePath(names[i]), size.name, {}, {}, {}, {} };
        orders.push_back({ item, size, PrintFit::Crop, {} });
    }
    PrintExportOptions options;
    options.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    const PrintExportReport report = exportPrints(orders, destination, options);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%lld pictures on %d threads: %.2f s; %s\n", static_cast<long long>(orders.size()), threads,
        took.count(), qPrintable(report.proofMessage()));
    // The exit status is 0 only when the prints are proven and the copy is complete; the message
    // is printed either way.
    return report.allProven() && report.copy.copy.allCopied() ? 0 : 1;
}

// The ImageMagick arguments of the same print: the crop on the upright picture, the size, and
// the folder of the nth picture's size.
int cropOf(const QString& path, int index)
{
    const SizeEntry& size = sizeOf(index);
    const ProbeResult probe = probePicture(path);
    const QSize upright(probe.widthPx, probe.heightPx);
    const QSize target = printPixels(size.width, size.height, 300, upright);
    const int orientation = probe.orientation;
    // The rectangle comes from the printing code itself instead of being worked out again here, so
    // both programs are given the same crop.
    const QRect kept = printedRect(readAll(path), orientation, { target, PrintFit::Crop, {}, 300, 95 });
    std::printf("%dx%d+%d+%d %dx%d %s\n", kept.width(), kept.height(), kept.x(), kept.y(), target.width(),
        target.height(), size.name.toUtf8().constData());
    return 0;
}

// The mean SSIM of the two pictures' luma over 8 × 8 windows; both the same size.
int ssimOf(const QString& a, const QString& b)
{
    int wa = 0;
    int ha = 0;
    int wb = 0;
    int hb = 0;
    const std::vector<std::uint8_t> pa = test::decodeRgb(readAll(a), wa, ha);
    const std::vector<std::uint8_t> pb = test::decodeRgb(readAll(b), wb, hb);
    // Below 8 pixels either way no window fits, and the mean would divide by zero windows.
    if (wa != wb || ha != hb || wa < 8 || ha < 8) {
        std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", wa, ha, wb, hb);
        return 1;
    }
    const auto luma = [](const std::vector<std::uint8_t>& p, std::size_t i) {
        return 0.299 * p[3 * i] + 0.587 * p[3 * i + 1] + 0.114 * p[3 * i + 2];
    };
    // The usual SSIM constants for 8-bit samples, about 6.5 and 58.5; they keep the quotient
    // defined where a window is black or flat.
    constexpr double C1 = (0.01 * 255) * (0.01 * 255);
    constexpr double C2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    long windows = 0;
    // Windows overlap by half. Only whole ones count: a width of 22 gives x = 0, 4, 8 and 12, and
    // the last two columns are left out.
    for (int y = 0; y + 8 <= ha; y += 4) {
        for (int x = 0; x + 8 <= wa; x += 4) {
            double ma = 0, mb = 0, va = 0, vb = 0, cov = 0;
            for (int dy = 0; dy < 8; ++dy) {
                for (int dx = 0; dx < 8; ++dx) {
                    const auto i = static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(wa)
                        + static_cast<std::size_t>(x + dx);
                    ma += luma(pa, i);
                    mb += luma(pb, i);
                }
            }
            ma /= 64;
            mb /= 64;
            // A second pass, because the deviations need the finished means.
            for (int dy = 0; dy < 8; ++dy) {
                for (int dx = 0; dx < 8; ++dx) {
                    const auto i = static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(wa)
                        + static_cast<std::size_t>(x + dx);
                    const double da = luma(pa, i) - ma;
                    const double db = luma(pb, i) - mb;
                    va += da * da;
                    vb += db * db;
                    cov += da * db;
                }
            }
            // Divided by 63, one less than the 64 pixels, for the sample variance and covariance.
            va /= 63;
            vb /= 63;
            cov /= 63;
            // Identical windows make numerator and denominator equal and score 1; opposite
            // patterns can make the covariance, and so the score, negative.
            sum += ((2 * ma * mb + C1) * (2 * cov + C2)) / ((ma * ma + mb * mb + C1) * (va + vb + C2));
            ++windows;
        }
    }
    std::printf("%.5f\n", sum / static_cast<double>(windows));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.value(1);
    // The size counts the program's name, so 4 means a command and two operands. A wrong count
    // falls through to the usage text and status 2, apart from the 1 of a failed run.
    if (command == u"corpus" && args.size() == 4)
        return writeCorpus(args[2], args[3].toInt());
    if (command == u"one" && args.size() == 4)
        return timeOne(args[2], args[3], 7);
    if (command == u"export" && args.size() == 5)
        return exportFolder(args[2], args[3], args[4].toInt());
    if (command == u"crop" && args.size() == 4)
        return cropOf(args[2], args[3].toInt());
    if (command == u"ssim" && args.size() == 4)
        return ssimOf(args[2], args[3]);
    std::fputs("usage: cmcheck-printbench corpus DIR COUNT | one FILE OUT.jpg | export DIR DEST THREADS\n"
               "       | crop FILE INDEX | ssim A.jpg B.jpg\n",
        stderr);
    return 2;
}
