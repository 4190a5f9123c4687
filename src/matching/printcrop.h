#pragma once

#include "catalogue/printplacement.h"
#include "data/sizeentry.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace cmcheck {

class PictureRow;

// Whether a print size may be turned to lie the way the picture lies, as a lab turns a
// landscape paper for a portrait picture.
enum class PrintTurn { AsGiven, ToPicture };

// What a lab prints of a picture on a print size: the largest rectangle of the size's aspect
// ratio, centred on the picture, in the picture's pixels. The whole picture when the ratios are
// the same; none when either size is not positive.
[[nodiscard]] std::optional<QRectF> printCrop(QSizeF picture, QSizeF printSize, PrintTurn turn);

// The frame of a print on a picture, in the picture's pixels, the size turned to lie as the picture
// lies: the print crop at placement's position in the room the picture leaves around it, or with
// 留白 the print of the size's proportions around the whole picture, centred (reaching outside
// the picture). None when either size is not positive.
[[nodiscard]] std::optional<QRectF> placedPrintFrame(
    QSizeF picture, QSizeF printSize, PrintPlacement placement);

// The size whose print crop a picture's preview shows: the size it is printed at (冲印尺寸)
// when the table holds it, else the size named in its column 对应尺寸名称, else its suggested
// size (建议尺寸); the last entry of that name, as the cost takes it. None when neither names a size of the
// table.
[[nodiscard]] std::optional<SizeEntry> cropSizeOf(const PictureRow& picture, const QList<SizeEntry>& sizes);

// The frame of the print a row's picture shows (placedPrintFrame at cropSizeOf, as the row
// places it), in fractions of the picture's width and height; none without a size or pixels.
[[nodiscard]] std::optional<QRectF> printFrameShare(const PictureRow& picture, const QList<SizeEntry>& sizes);

} // namespace cmcheck
