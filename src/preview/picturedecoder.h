#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace cmcheck {

// Asked between rows of a long decode: true when the picture is no longer wanted.
using DecodeCancelled = std::function<bool()>;

// Decodes a picture as it is seen (its EXIF orientation applied), scaled down to fit bound
// and never enlarged. Scaling happens in the decoder where the format allows it (JPEG's DCT
// scaling, WebP's scaled decode, rows skipped in a Photoshop composite), so a large picture
// costs about what the small result costs. A null image when the file cannot be decoded, is
// no picture, or the decode was cancelled. Safe to call from several threads at once.
[[nodiscard]] QImage decodePicture(const QString& path, QSize bound, const DecodeCancelled& cancelled = {});

// The size that size takes when scaled to fit bound, never enlarged and never below 1 × 1.
[[nodiscard]] QSize fittedSize(QSize size, QSize bound);

} // namespace cmcheck
