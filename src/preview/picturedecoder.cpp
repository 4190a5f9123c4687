#include "picturedecoder.h"

#include "formatdecoders.h"
#include "measure/formats/formatreader.h"
#include "measure/pictureprobe.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cstring>

namespace cmcheck {

namespace {

    // The name of the reader whose signature the file's first bytes carry; empty for none.
    [[nodiscard]] QByteArray formatOf(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray head = file.read(static_cast<qint64>(SNIFF_BYTES));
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
    [[nodiscard]] QImage decodeWithQt(const QString& path, QSize bound)
    {
        QImageReader reader(path);
        reader.setAutoTransform(false); // the probe's orientation is applied for every format alike
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(fittedSize(size, bound));
        return reader.read();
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

QImage decodePicture(const QString& path, QSize bound, const DecodeCancelled& cancelled)
{
    if (bound.isEmpty())
        return {};
    const QByteArray format = formatOf(path);
    if (format.isEmpty())
        return {};
    // HEIF turns itself; every other format is decoded as stored and then turned, so the bound
    // is turned the other way first.
    const int orientation = format == "HEIF" ? 1 : probePicture(path).orientation;
    const QSize stored = orientation >= 5 ? bound.transposed() : bound;
    QImage image;
    if (format == "JPEG")
        image = decodeJpeg(path, stored, cancelled);
    else if (format == "PSD")
        image = decodePsd(path, stored, cancelled);
    else if (format == "HEIF")
        image = decodeHeif(path);
    else
        image = decodeWithQt(path, stored);
    if (image.isNull() || (cancelled && cancelled()))
        return {};
    const QSize fitted = fittedSize(image.size(), stored);
    if (fitted != image.size())
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return turned(std::move(image), orientation);
}

} // namespace cmcheck
