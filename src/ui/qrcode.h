#pragma once

#include <QByteArray>
#include <QImage>

namespace cmcheck {

// The QR code of text (its bytes as they are), black on white with the standard quiet zone of
// four modules, each module a whole square of pixels, as large as fits in side × side pixels
// (one pixel a module when even that does not fit). Null when text is too long for a QR code.
[[nodiscard]] QImage qrCodePicture(const QByteArray& text, int side);

} // namespace cmcheck
