/*
 * Turns a list of orders into print files in stages: orders without a size are set aside as
 * messages, a pool of threads converts the rest into a staging folder, the copy by size puts the
 * results in their folders, and each placed file is probed again. The stages share arrays with one
 * slot per sized order, so index k means the same picture in printed, sources, asIs, items and the
 * copy's placed list. blurryPictures stands apart from the export and works out the target and
 * frame from a probe alone, without decoding or writing anything.
 */
#include "printexport.h"

#include "data/boundedfile.h"
#include "measure/numbertext.h"
#include "measure/pictureprobe.h"
#include "measure/sizearithmetic.h"
#include "printingmessages.h"
#include "printrender.h"
#include "printsource.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace cmcheck {

namespace {

    // Larger files are no camera's picture.
    constexpr qint64 MAX_SOURCE_BYTES = qint64 { 1024 } * 1024 * 1024;

    // The order must have a size, since it is dereferenced here; both callers leave out orders
    // without one first.
    QSize targetOf(const PrintOrder& order, QSize upright, int ppi)
    {
        return printPixels(order.size->width, order.size->height, ppi, upright);
    }

    // The dpi is a single-precision value, so it is compared with a tolerance of 0.001: 300.0004
    // reads as 300 and 300.01 does not. A NaN matches nothing.
    bool readsAt(float dpi, int ppi) { return std::abs(static_cast<double>(dpi) - ppi) < 1e-3; }

    // name with the ending of a JPEG: kept when it has one (.jpg, .jpeg, any case), else in place
    // of its own (a.tif → a.jpg) or after a name without one.
    QString jpegFileName(const QString& name)
    {
        // Only the last dot counts, so a.b.tif becomes a.b.jpg. A dot at the very start is no
        // ending: .scan becomes .scan.jpg.
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString ending = dot > 0 ? name.mid(dot + 1) : QString();
        if (ending.compare(u"jpg", Qt::CaseInsensitive) == 0
            || ending.compare(u"jpeg", Qt::CaseInsensitive) == 0)
            return name;
        return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".jpg");
    }

    // What becomes of one picture: the file copied for it, or why none is.
    SizeCopySource convert(const PrintOrder& order, const QString& staged, const PrintExportOptions& options,
        const std::stop_token& stop, bool& asIs)
    {
        // The probe comes before the read, so that an undecodable picture or a size without pixels
        // is turned away before up to a gigabyte is loaded.
        const ProbeResult probe = probePicture(order.item.path);
        if (!probe.ok)
            return { {}, PrintingMessage::notDecoded({}) };
        const QSize upright(probe.widthPx, probe.heightPx);
        const PrintRender render { targetOf(order, upright, options.ppi), order.fit, order.position,
            options.ppi, options.quality };
        if (render.target.isEmpty())
            return { {}, PrintingMessage::NO_TARGET };
        const BoundedRead read = readBoundedFile(order.item.path, MAX_SOURCE_BYTES);
        if (!read.isRead())
            return { {}, PrintingMessage::notRead(read.reason) };
        // The bytes decide what the file is, not the ending of its name.
        const bool jpeg = isJpeg(read.bytes);
        if (!jpeg && !hasPrintRows(read.bytes))
            return { {}, PrintingMessage::NOT_JPEG };
        // The file is taken unchanged only when a render would have nothing to alter. A picture
        // with the right 1795 × 1205 pixels but tagged 72 dpi still goes through the renderer,
        // because its centimetres would read wrong.
        if (jpeg && upright == render.target && probe.orientation == 1 && readsAt(probe.dpiX, options.ppi)
            && readsAt(probe.dpiY, options.ppi)) {
            asIs = true;
            return { order.item.path, {} };
        }
        const RenderOutcome outcome = renderPrint(
            read.bytes, probe.orientation, staged, render, [&stop] { return stop.stop_requested(); });
        // Asked before ok, so that a stopped conversion is reported as cancelled and not with a
        // render's reason.
        if (outcome.cancelled)
            return { {}, PrintingMessage::CANCELLED };
        if (!outcome.ok())
            return { {}, outcome.reason };
        // The third value marks the file as a temporary of the export; exportPrints withdraws the
        // mark when the staging folder is not beside the destination.
        return { staged, {}, true };
    }

    // Why the file at path does not read as size at ppi, or an empty text.
    QString proofProblem(const QString& path, const QString& shown, const SizeEntry& size, int ppi)
    {
        // The file is probed afresh from disk, so the proof covers what the copy placed and not
        // what the render meant to write.
        const ProbeResult probe = probePicture(path);
        if (!probe.ok)
            return PrintingMessage::notProbed(shown);
        // The sides are compared as the texts the message shows. Whole pixels seldom hit the
        // centimetres exactly: 1795 pixels at 300 dpi are 15.1977 cm, so a match with 15.2 rests
        // on the rounding in these two calls.
        const QString width = numberToText(centimetres(probe.widthPx, probe.dpiX));
        const QString height = numberToText(centimetres(probe.heightPx, probe.dpiY));
        const QString wantedWidth = numberToText(size.width);
        const QString wantedHeight = numberToText(size.height);
        // Either way round will do, because printPixels turns the size to lie as the picture does:
        // 15.2 × 10.2 may have been printed as 10.2 × 15.2.
        const bool sizeReads = (width == wantedWidth && height == wantedHeight)
            || (width == wantedHeight && height == wantedWidth);
        if (sizeReads && readsAt(probe.dpiX, ppi) && readsAt(probe.dpiY, ppi))
            return {};
        const QString dpi = readsAt(probe.dpiX, static_cast<int>(std::lround(probe.dpiX)))
            ? numberToText(probe.dpiX)
            : numberToText(probe.dpiX) + u'/' + numberToText(probe.dpiY);
        return PrintingMessage::notProven(shown, PrintingMessage::sizeText(width, height, dpi),
            PrintingMessage::sizeText(wantedWidth, wantedHeight, QString::number(ppi)));
    }

} // namespace

QString PrintExportReport::proofMessage() const
{
    // Speaks only of files that were placed; a picture that was skipped or failed to convert never
    // reaches mismatches.
    if (mismatches.isEmpty())
        return PrintingMessage::allProven(proven);
    return mismatches.join(u'\n');
}

PrintOrder printOrderOf(const OrderItem& item, std::optional<SizeEntry> size)
{
    const PrintPlacement placed = item.placement;
    return { item, std::move(size), placed.pad ? PrintFit::Pad : PrintFit::Crop,
        { static_cast<double>(placed.x), static_cast<double>(placed.y) } };
}

// Gives one order per item in the same sequence, so an index into items fits the result too. An
// item without a size stays in the list and is reported as skipped by exportPrints.
std::vector<PrintOrder> printOrdersOf(const std::vector<OrderItem>& items, const QList<SizeEntry>& sizes)
{
    std::vector<PrintOrder> orders;
    orders.reserve(items.size());
    for (const OrderItem& item : items)
        orders.push_back(
            printOrderOf(item, item.isMatched() ? lastSizeNamed(sizes, item.sizeName) : std::nullopt));
    return orders;
}

QStringList blurryLines(const std::vector<BlurryPicture>& blurry)
{
    // The title is there even for an empty list, so a caller that wants no message then has to
    // test blurry itself.
    QStringList lines { PrintingMessage::BLURRY_TITLE };
    for (const BlurryPicture& picture : blurry)
        lines << PrintingMessage::blurryLine(picture.name, picture.sizeName, picture.effectivePpi);
    return lines;
}

std::vector<BlurryPicture> blurryPictures(
    const std::vector<PrintOrder>& orders, const PrintExportOptions& options, int minPpi)
{
    std::vector<BlurryPicture> blurry;
    for (const PrintOrder& order : orders) {
        // Orders without a size and pictures that cannot be probed are passed over here;
        // exportPrints gives the reasons for those.
        if (!order.size)
            continue;
        const ProbeResult probe = probePicture(order.item.path);
        if (!probe.ok)
            continue;
        const QSize upright(probe.widthPx, probe.heightPx);
        const QSize target = targetOf(order, upright, options.ppi);
        const PrintFrame frame = printFrame(upright, target, order.fit, order.position);
        // Guards the divisions below against a side of zero.
        if (frame.placed.isEmpty())
            continue;
        // Picture pixels per print pixel, the worse side deciding. A kept part of 900 × 600 on a
        // target of 1800 × 1200 gives 0.5, which at 300 ppi is an effective 150.
        const double scale = std::min(static_cast<double>(frame.source.width()) / frame.placed.width(),
            static_cast<double>(frame.source.height()) / frame.placed.height());
        // Rounded down, so a picture just short of the minimum is listed; the 1e-9 keeps a product
        // such as 299.9999999999, meant as 300, from falling to 299.
        const auto effective = static_cast<int>(std::floor(scale * options.ppi + 1e-9));
        if (effective < minPpi)
            blurry.push_back({ order.item.name, order.item.sizeName, effective });
    }
    return blurry;
}

PrintExportReport exportPrints(
    const std::vector<PrintOrder>& orders, const QString& destination, const PrintExportOptions& options)
{
    PrintExportReport report;
    std::vector<std::size_t> printed; // indexes into orders of the pictures with a print size
    for (std::size_t i = 0; i < orders.size(); ++i) {
        if (orders[i].size)
            printed.push_back(i);
        else
            report.skipped << PrintingMessage::skipped(orders[i].item.name, PrintingMessage::NO_PRINT_SIZE);
    }
    // The converted files wait on the destination's file system, so that each is moved into its
    // size folder rather than written twice; where no folder can be made there, in the system's.
    if (!printed.empty())
        QDir().mkpath(destination); // the copy by size makes it in any case
    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder when it is
    // destroyed. staging therefore has to live until the copy below has taken its files.
    auto staging = std::make_unique<QTemporaryDir>(
        QDir(destination).filePath(QStringLiteral(".cmcheck-prints-XXXXXX")));
    const bool besideDestination = staging->isValid();
    if (!besideDestination)
        staging = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("cmcheck-prints-XXXXXX")));
    std::vector<SizeCopySource> sources(printed.size());
    // Bytes and not vector<bool>: the threads write neighbouring elements at the same time, and
    // packed bits would share a byte and race.
    std::vector<char> asIs(printed.size(), 0);
    if (!staging->isValid()) {
        // Each sized picture fails with the same reason, and the copy below still runs on those
        // failures so that the report has an entry for each.
        for (SizeCopySource& source : sources)
            source.failure = PrintingMessage::notWritten(staging->errorString());
    } else {
        const auto total = static_cast<qsizetype>(printed.size());
        std::atomic<std::size_t> next { 0 };
        std::atomic<qsizetype> done { 0 };
        std::mutex progressMutex;
        auto work = [&] {
            // The atomic counter hands each index to one thread, so sources[k] and asIs[k] are
            // written without a lock.
            for (std::size_t k = next++; k < printed.size(); k = next++) {
                if (options.stop.stop_requested()) {
                    // The loop goes on after a stop instead of leaving, so that the pictures not
                    // yet started are marked cancelled rather than left with an empty source and
                    // no reason.
                    sources[k].failure = PrintingMessage::CANCELLED;
                    continue;
                }
                bool taken = false;
                // Staged files are named by index, so two pictures of the same name from different
                // folders do not meet here.
                sources[k] = convert(orders[printed[k]], staging->filePath(QStringLiteral("%1.jpg").arg(k)),
                    options, options.stop, taken);
                // The system's temporary folder may lie on another file system, so a file staged
                // there loses the mark that lets it be moved.
                sources[k].staged = sources[k].staged && besideDestination;
                asIs[k] = taken ? 1 : 0;
                const qsizetype now = ++done;
                if (options.progress) {
                    const std::scoped_lock lock(progressMutex);
                    options.progress(now, total);
                }
            }
        };
        // hardware_concurrency may return 0 when the number is not known; that counts as one core.
        const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
        // Three pictures on eight cores get three threads. The inner max keeps the upper bound at
        // 1 when there are no pictures, as clamp needs bounds in order.
        const int threads = std::clamp(
            options.threads > 0 ? options.threads : cores, 1, std::max(1, static_cast<int>(printed.size())));
        {
            // The calling thread does a share of the work itself, so one thread fewer is started.
            // The pool joins at the end of this block, and only after that are sources and asIs
            // read.
            std::vector<std::jthread> pool;
            for (int t = 1; t < threads; ++t)
                pool.emplace_back(work);
            work();
        }
    }

    std::vector<OrderItem> items;
    items.reserve(printed.size());
    for (std::size_t k = 0; k < printed.size(); ++k) {
        items.push_back(orders[printed[k]].item);
        // A picture made into a JPEG is named as one: a lab goes by the ending.
        if (asIs[k] == 0 && sources[k].failure.isEmpty())
            items.back().name = jpegFileName(items.back().name);
    }
    // items and sources are matched by index, so both must keep the sequence of printed.
    report.copy = copyBySize(items, sources, destination, CopyOptions { nullptr, options.stop });
    for (std::size_t k = 0; k < printed.size(); ++k) {
        // An empty text means no file stands in the destination for this picture, so it is neither
        // counted nor probed. Otherwise it is a path relative to the destination.
        const QString& placed = report.copy.placed.at(static_cast<qsizetype>(k));
        if (placed.isEmpty())
            continue;
        (asIs[k] != 0 ? report.asIs : report.converted) += 1;
        const QString problem
            = proofProblem(QDir(destination).filePath(placed), placed, *orders[printed[k]].size, options.ppi);
        if (problem.isEmpty())
            ++report.proven;
        else
            report.mismatches << problem;
    }
    return report;
}

} // namespace cmcheck
