#include "qrcode.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace cmcheck {

namespace {

    constexpr int QUIET_ZONE = 4;

    struct FreeQrCode {
        void operator()(QRcode* code) const { QRcode_free(code); }
    };

} // namespace

QImage qrCodePicture(const QByteArray& text, int side)
{
    // Version 0: the smallest symbol that holds the text; level M mends a smudged print.
    const std::unique_ptr<QRcode, FreeQrCode> code(QRcode_encodeData(static_cast<int>(text.size()),
        reinterpret_cast<const unsigned char*>(text.constData()), 0, QR_ECLEVEL_M));
    if (!code)
        return {};
    const int modules = code->width;
    const int scale = std::max(1, side / (modules + 2 * QUIET_ZONE));
    const int size = (modules + 2 * QUIET_ZONE) * scale;
    QImage picture(size, size, QImage::Format_Grayscale8);
    picture.fill(Qt::white);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Bit 0 of each module is its colour; the other bits say what the module is part of.
            if ((code->data[y * modules + x] & 1) == 0)
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar* line = picture.scanLine((y + QUIET_ZONE) * scale + dy);
                std::fill_n(line + (x + QUIET_ZONE) * scale, scale, uchar { 0 });
            }
        }
    }
    return picture;
}

} // namespace cmcheck
