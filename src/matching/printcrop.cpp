#include "printcrop.h"

#include "catalogue/picturerow.h"
#include "matchingmessages.h"
#include "measure/numbertext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cmcheck {

namespace {

    // Relative difference below which two ratios count as one: a few single-precision steps.
    constexpr double SAME_RATIO = 1e-6;

} // namespace

std::optional<QRectF> printCrop(QSizeF picture, QSizeF printSize, PrintTurn turn)
{
    const double pw = picture.width();
    const double ph = picture.height();
    double sw = printSize.width();
    double sh = printSize.height();
    if (!(pw > 0 && ph > 0 && sw > 0 && sh > 0))
        return std::nullopt;
    if (turn == PrintTurn::ToPicture && (pw > ph ? sw < sh : pw < ph && sw > sh))
        std::swap(sw, sh);
    // Cross products compare the ratios. Sizes are stored at single precision (12.7 × 8.89 is
    // not exactly 10:7 any more), so ratios that differ by less than that precision are the same
    // and give the whole picture, not a sliver of shade along an edge.
    const double pictureSide = pw * sh;
    const double sizeSide = ph * sw;
    if (std::abs(pictureSide - sizeSide) <= SAME_RATIO * std::max(pictureSide, sizeSide))
        return QRectF(0, 0, pw, ph);
    if (pictureSide > sizeSide) { // the picture is wider: full height, sides cut
        const double width = ph * sw / sh;
        return QRectF((pw - width) / 2, 0, width, ph);
    }
    // The picture is taller: full width, top and bottom cut.
    const double height = pw * sh / sw;
    return QRectF(0, (ph - height) / 2, pw, height);
}

std::optional<QRectF> placedPrintFrame(QSizeF picture, QSizeF printSize, PrintPlacement placement)
{
    const std::optional<QRectF> centred = printCrop(picture, printSize, PrintTurn::ToPicture);
    if (!centred)
        return std::nullopt;
    placement = clampedPlacement(placement);
    if (placement.pad) {
        const QSizeF print = centred->size().scaled(picture, Qt::KeepAspectRatioByExpanding);
        return QRectF(
            QPointF((picture.width() - print.width()) / 2, (picture.height() - print.height()) / 2), print);
    }
    return QRectF(QPointF((picture.width() - centred->width()) * placement.x,
                      (picture.height() - centred->height()) * placement.y),
        centred->size());
}

std::optional<SizeEntry> cropSizeOf(const PictureRow& picture, const QList<SizeEntry>& sizes)
{
    QString suggested = picture.cell(PictureColumn::SUGGESTED_SIZE);
    if (suggested.endsWith(MatchingMessage::NEEDS_CROP))
        suggested.chop(MatchingMessage::NEEDS_CROP.size());
    for (const QString& name : { picture.cell(PictureColumn::PRINT_SIZE).trimmed(),
             picture.cell(PictureColumn::SIZE_NAME), suggested }) {
        if (name.isEmpty())
            continue;
        if (std::optional<SizeEntry> size = lastSizeNamed(sizes, name))
            return size;
    }
    return std::nullopt;
}

std::optional<QRectF> printFrameShare(const PictureRow& picture, const QList<SizeEntry>& sizes)
{
    const std::optional<SizeEntry> size = cropSizeOf(picture, sizes);
    const QSizeF pixels(textToNumber(picture.cell(PictureColumn::WIDTH_PX)),
        textToNumber(picture.cell(PictureColumn::HEIGHT_PX)));
    const std::optional<QRectF> frame = size
        ? placedPrintFrame(pixels, { size->width, size->height }, picture.printPlacement())
        : std::nullopt;
    if (!frame)
        return std::nullopt;
    return QRectF(frame->x() / pixels.width(), frame->y() / pixels.height(), frame->width() / pixels.width(),
        frame->height() / pixels.height());
}

} // namespace cmcheck
