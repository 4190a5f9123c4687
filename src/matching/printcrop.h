#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace cmcheck {

// Whether a print size may be turned to lie the way the picture lies, as a lab turns a
// landscape paper for a portrait picture.
enum class PrintTurn { AsGiven, ToPicture };

// What a lab prints of a picture on a print size: the largest rectangle of the size's aspect
// ratio, centred on the picture, in the picture's pixels. The whole picture when the ratios are
// the same; none when either size is not positive.
[[nodiscard]] std::optional<QRectF> printCrop(QSizeF picture, QSizeF printSize, PrintTurn turn);

} // namespace cmcheck
