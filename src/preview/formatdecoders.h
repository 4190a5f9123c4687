#pragma once

#include "picturedecoder.h"

#include <QByteArray>

namespace cmcheck {

// The decoders of the formats Qt does not read, or reads without scaling. Each gets the
// file's path and the bound the result must fit, in the picture's stored orientation, and
// returns the picture as stored, not yet fitted exactly (at most twice the bound on a side)
// nor turned; a null image when it cannot.

// libjpeg-turbo, scaled in the DCT by 1/8 to 8/8 to the smallest size covering the bound, then
// shrunk to fit it exactly as the rows arrive.
[[nodiscard]] QImage decodeJpeg(const QString& path, QSize bound, const DecodeCancelled& cancelled);

// The composite image of a Photoshop document (PSD or PSB), 8 or 16 bits, gray, RGB or CMYK,
// raw or PackBits; rows and columns are skipped to come near the bound.
[[nodiscard]] QImage decodePsd(const QString& path, QSize bound, const DecodeCancelled& cancelled);

// HEIF through libheif, loaded when first needed; already turned by the file's own irot and
// imir. Null when libheif or its decoder is missing.
[[nodiscard]] QImage decodeHeif(const QString& path);

} // namespace cmcheck
