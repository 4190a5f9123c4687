#include "picturedecoder.h"

#include "decodebudget.h"
#include "formatdecoders.h"
#include "measure/bytesource.h"
#include "measure/formats/exifreader.h"
#include "measure/formats/formatreader.h"
#include "measure/pictureprobe.h"
#include "pixels/picturerows.h"
#include "pixels/tiffvalues.h"
#include "readonlydevice.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace cmcheck {

namespace {

    // The name of the reader whose signature the file's first bytes carry; empty for none.
    [[nodiscard]] QByteArray formatOf(QIODevice& file)
    {
        const QByteArray head = file.read(static_cast<qint64>(SNIFF_BYTES));
        file.seek(0);
        const std::span bytes(
            reinterpret_cast<const std::uint8_t*>(head.constData()), static_cast<std::size_t>(head.size()));
        for (const FormatReader& reader : formatReaders()) {
            if (reader.matches(bytes))
                return reader.name;
        }
        return {};
    }

    // EXIF's orientations as the turns and mirrors that show the stored picture upright.
    [[nodiscard]] QImageIOHandler::Transformations transformationOf(int orientation)
    {
        switch (orientation) {
        case 2:
            return QImageIOHandler::TransformationMirror;
        case 3:
            return QImageIOHandler::TransformationRotate180;
        case 4:
            return QImageIOHandler::TransformationFlip;
        case 5:
            return QImageIOHandler::TransformationFlipAndRotate90;
        case 6:
            return QImageIOHandler::TransformationRotate90;
        case 7:
            return QImageIOHandler::TransformationMirrorAndRotate90;
        case 8:
            return QImageIOHandler::TransformationRotate270;
        default:
            return QImageIOHandler::TransformationNone;
        }
    }

    [[nodiscard]] QImage turned(QImage image, int orientation)
    {
        const QImageIOHandler::Transformations turn = transformationOf(orientation);
        if (turn == QImageIOHandler::TransformationNone)
            return image;
        if (turn == QImageIOHandler::TransformationRotate270)
            return image.transformed(QTransform().rotate(270));
        image = std::move(image).mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
            turn.testFlag(QImageIOHandler::TransformationFlip));
        if (turn.testFlag(QImageIOHandler::TransformationRotate90))
            image = image.transformed(QTransform().rotate(90));
        return image;
    }

    // Formats Qt reads, scaled in the reader where its plugin can (WebP), after it elsewhere.
    // Qt's readers decode most formats whole before scaling, so the picture as stored counts
    // against the budget; they cannot be stopped part way.
    [[nodiscard]] QImage decodeWithQt(QIODevice& file, QSize bound, DecodeBudget& budget)
    {
        QImageReader reader(&file);
        reader.setAutoTransform(false); // the probe's orientation is applied for every format alike
        reader.setAllocationLimit(static_cast<int>(DecodeLimits::BUFFER_BYTES / (1024 * 1024)));
        const QSize size = reader.size();
        if (size.isValid()) {
            if (std::int64_t { size.width() } * size.height() * 4 > DecodeLimits::BUFFER_BYTES) {
                budget.refuse();
                return {};
            }
            reader.setScaledSize(fittedSize(size, bound));
        }
        return reader.read();
    }

    // PNG and TIFF a row at a time into the fitted picture; a TIFF of a layout the row reader
    // does not take (float samples, LAB, YCbCr not JPEG-coded) goes to Qt's reader as before.
    [[nodiscard]] QImage decodeByRows(
        QIODevice& file, const QByteArray& format, QSize bound, DecodeBudget& budget)
    {
        const RowLimits limits { DecodeLimits::SOURCE_PIXELS, DecodeLimits::BUFFER_BYTES };
        OpenedRows opened = format == "PNG" ? openPngRows(file, limits) : openTiffRows(file, limits);
        switch (opened.outcome) {
        case RowsOutcome::Opened:
            return decodeRows(*opened.rows, bound, budget);
        case RowsOutcome::TooLarge:
            budget.refuse();
            return {};
        case RowsOutcome::Unsupported:
            opened.rows.reset();
            if (!file.seek(0))
                return {};
            return decodeWithQt(file, bound, budget);
        case RowsOutcome::Unreadable:
            break;
        }
        return {};
    }

    // A decoded picture as stored, fitted exactly to bound (turned as stored) and turned upright.
    [[nodiscard]] DecodedPicture shown(QImage image, QSize stored, int orientation)
    {
        if (image.isNull())
            return {};
        const QSize fitted = fittedSize(image.size(), stored);
        if (fitted != image.size())
            image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return { turned(std::move(image), orientation), DecodeOutcome::Decoded };
    }

} // namespace

QSize fittedSize(QSize size, QSize bound)
{
    if (size.isEmpty() || bound.isEmpty())
        return {};
    if (size.width() <= bound.width() && size.height() <= bound.height())
        return size;
    const QSize scaled = size.scaled(bound, Qt::KeepAspectRatio);
    return scaled.expandedTo(QSize(1, 1));
}

namespace {

    // decodePicture from an open file, probed by probe (called only where the orientation or
    // the probe's verdict is needed).
    [[nodiscard]] DecodedPicture decodeFrom(QIODevice& file, const std::function<ProbeResult()>& probeOf,
        QSize bound, const DecodeCancelled& cancelled)
    {
        const QByteArray format = formatOf(file);
        if (format.isEmpty())
            return {};
        // HEIF turns itself; every other format is decoded as stored and then turned, so the bound
        // is turned the other way first.
        const ProbeResult probe = format == "HEIF" ? ProbeResult {} : probeOf();
        const int orientation = format == "HEIF" ? 1 : probe.orientation;
        const QSize stored = orientation >= 5 ? bound.transposed() : bound;
        DecodeBudget budget(cancelled);
        QImage image;
        if (format == "JPEG")
            image = decodeJpeg(file, stored, budget);
        else if (format == "PSD")
            image = decodePsd(file, stored, budget);
        else if (format == "HEIF")
            image = decodeHeif(file, budget);
        else {
            // Qt's readers allocate whatever a header declares: they are handed only a file the
            // probe could measure (its readers walk a file within a budget), a TIFF only when its
            // directory's values fit the decode's buffers, since libtiff reads them all first, and a
            // WebP only when the whole file does.
            if (!probe.ok)
                return {};
            if (format == "TIFF") {
                const std::optional<std::int64_t> values = tiffValueBytes(file);
                if (!values || !file.seek(0))
                    return {};
                if (*values > DecodeLimits::BUFFER_BYTES)
                    return { {}, DecodeOutcome::TooLarge };
            }
            // Qt's WebP reader reads the whole file first, however little of it the picture is.
            if (format == "WebP" && file.size() > DecodeLimits::WHOLE_FILE_BYTES)
                return { {}, DecodeOutcome::TooLarge };
            if (format == "PNG" || format == "TIFF")
                image = decodeByRows(file, format, stored, budget);
            else
                image = decodeWithQt(file, stored, budget);
        }
        if (budget.shouldStop())
            return { {}, budget.outcome() };
        return shown(std::move(image), stored, orientation);
    }

} // namespace

DecodedPicture decodePicture(const QString& path, QSize bound, const DecodeCancelled& cancelled)
{
    if (bound.isEmpty())
        return {};
    ReadOnlyDevice file(path);
    if (!file.isReadable())
        return {};
    return decodeFrom(
        file, [&path] { return probePicture(path); }, bound, cancelled);
}

DecodedPicture decodePictureBytes(const QByteArray& bytes, QSize bound, const DecodeCancelled& cancelled)
{
    if (bound.isEmpty())
        return {};
    QBuffer file;
    file.setData(bytes);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto probeOf = [&bytes] {
        MemoryByteSource source(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())));
        return probeSource(source);
    };
    return decodeFrom(file, probeOf, bound, cancelled);
}

DecodedPicture decodeEmbeddedPreview(const QString& path, QSize bound, const DecodeCancelled& cancelled)
{
    if (bound.isEmpty())
        return {};
    ReadOnlyDevice file(path);
    if (!file.isReadable() || formatOf(file) != "JPEG")
        return {};
    const QByteArray block = jpegExifBlock(file);
    const std::span bytes(
        reinterpret_cast<const std::uint8_t*>(block.constData()), static_cast<std::size_t>(block.size()));
    std::vector<std::uint8_t> thumbnail = readExifThumbnail(bytes);
    if (thumbnail.empty())
        return {};
    // The picture's orientation: the thumbnail is stored as the picture is.
    const int orientation = readExif(bytes).orientation;
    const QSize stored = orientation >= 5 ? bound.transposed() : bound;
    QByteArray thumbnailBytes(
        reinterpret_cast<const char*>(thumbnail.data()), static_cast<qsizetype>(thumbnail.size()));
    QBuffer thumbnailFile(&thumbnailBytes);
    if (!thumbnailFile.open(QIODevice::ReadOnly))
        return {};
    DecodeBudget budget(cancelled);
    QImage image = decodeJpeg(thumbnailFile, stored, budget);
    if (budget.shouldStop())
        return { {}, budget.outcome() };
    return shown(std::move(image), stored, orientation);
}

} // namespace cmcheck
