// Times the quick look on a 24-megapixel camera JPEG with a 160 × 120 EXIF thumbnail: the first
// paint (a request to the quick look's decode worker until its embedded preview is drawn
// enlarged, as opening the quick look does); decoding to fit the screen (DCT-scaled) and drawing
// the picture fitted into a window of 4/5 of the screen (drawing alone is what stepping onto a
// row decoded ahead costs); and the memory one preview takes: its picture, and the peak
// allocated while decoding.
//
//   cmcheck-quicklook [SCREEN_WIDTH SCREEN_HEIGHT [RUNS]]     (default 1920 1080 15)

#include "allocationmeter.h"
#include "jpegfixtures.h"
#include "preview/decodeworker.h"
#include "preview/picturedecoder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Figures {
    double firstPaintMs = 0; // median: from the request to the embedded preview drawn
    double medianMs = 0;
    double worstMs = 0;
    double drawMs = 0; // drawing alone: stepping onto a row decoded ahead
    QSize picture;
    std::size_t peakBytes = 0;
};

void drawFitted(QImage& canvas, const QImage& picture)
{
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF shown = QSizeF(picture.size()).scaled(canvas.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF(0, 0), shown), picture);
}

// Through the quick look's worker: the first picture drawn after the request, the embedded
// preview when it comes first; the run ends when the picture itself arrives.
double firstPaintMs(const QString& path, QSize screen, QImage& canvas, int runs)
{
    cmcheck::DecodeWorker worker;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QEventLoop loop;
        QElapsedTimer timer;
        double painted = -1;
        const auto paint = [&](const QImage& image) {
            if (painted >= 0)
                return;
            drawFitted(canvas, image);
            painted = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        };
        QObject::connect(&worker, &cmcheck::DecodeWorker::previewed, &loop,
            [&](const QString&, QSize, const QImage& image) { paint(image); });
        QObject::connect(&worker, &cmcheck::DecodeWorker::decoded, &loop,
            [&](const QString&, QSize, const QImage& image, cmcheck::DecodeOutcome) {
                paint(image);
                loop.quit();
            });
        timer.start();
        worker.request(path, screen, cmcheck::DecodeWorker::Preview::EmbeddedFirst);
        loop.exec();
        times.push_back(painted);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

Figures measure(const QString& path, QSize screen, int runs)
{
    const QSize window = screen * 4 / 5;
    QImage canvas(window, QImage::Format_RGB32);
    std::vector<double> times;
    std::vector<double> draws;
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QImage picture;
        {
            const cmcheck::test::AllocationMeter meter;
            picture = cmcheck::decodePicture(path, screen).image;
            figures.peakBytes = std::max(figures.peakBytes, meter.peakBytes());
        }
        QElapsedTimer drawTimer;
        drawTimer.start();
        drawFitted(canvas, picture);
        draws.push_back(static_cast<double>(drawTimer.nsecsElapsed()) / 1e6);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        figures.picture = picture.size();
    }
    std::sort(times.begin(), times.end());
    figures.medianMs = times[times.size() / 2];
    figures.worstMs = times.back();
    std::sort(draws.begin(), draws.end());
    figures.drawMs = draws[draws.size() / 2];
    figures.firstPaintMs = firstPaintMs(path, screen, canvas, runs);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QSize screen(argc > 2 ? std::atoi(argv[1]) : 1920, argc > 2 ? std::atoi(argv[2]) : 1080);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
    QTemporaryDir dir;
    std::printf("screen %d x %d (%lld pixels), %d runs, window 4/5 of the screen\n", screen.width(),
        screen.height(), static_cast<long long>(screen.width()) * screen.height(), runs);
    std::printf("%-28s %9s %11s %9s %9s %10s %12s %14s %14s\n", "picture", "MB", "first paint", "median",
        "worst", "draw only", "shown at", "picture/screen", "peak/screen px");
    cmcheck::test::JpegFixture thumbnail;
    thumbnail.width = 160;
    thumbnail.height = 120;
    const QByteArray thumbnailBytes = cmcheck::test::writeJpeg(thumbnail);
    for (const bool noise : { false, true }) {
        cmcheck::test::JpegFixture fixture;
        fixture.width = 6000;
        fixture.height = 4000;
        fixture.noise = noise;
        fixture.segments.push_back(cmcheck::test::exifSegment({ .thumbnail = thumbnailBytes }));
        const QString path = dir.filePath(noise ? QStringLiteral("noise.jpg") : QStringLiteral("camera.jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(cmcheck::test::writeJpeg(fixture)) < 0)
            return 1;
        file.close();
        const Figures f = measure(path, screen, runs);
        const double screenPixels = static_cast<double>(screen.width()) * screen.height();
        std::printf("%-28s %9.1f %9.1fms %7.1fms %7.1fms %8.1fms %5d x %-5d %14.2f %14.2f\n",
            noise ? "6000x4000 noise (worst)" : "6000x4000 gradient", static_cast<double>(file.size()) / 1e6,
            f.firstPaintMs, f.medianMs, f.worstMs, f.drawMs, f.picture.width(), f.picture.height(),
            f.picture.width() * f.picture.height() / screenPixels,
            static_cast<double>(f.peakBytes) / 4.0 / screenPixels);
    }
    return 0;
}
