#pragma once

#include "pixels/wholepicture.h"

#include <QByteArray>

namespace cmcheck {

// The print files' decoder of the formats read whole (WebP, HEIF, BMP, GIF, PSD): the
// preview's decoders at the picture's full size, within their decode limits, turned upright.
// PNG, TIFF and JPEG never come here. The window (setUpApplication) and cmcheck-quote install it
// (installWholePictureDecoder).
[[nodiscard]] WholePicture decodePrintPicture(const QByteArray& bytes);

} // namespace cmcheck
