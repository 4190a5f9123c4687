/*
 * Turns a picture held in memory into packed RGBA bytes at its own size; on failure the result
 * stays as default-constructed, with tooLarge set when the decode budget was the reason.
 */
#include "printpicturedecoder.h"

#include "picturedecoder.h"

#include <QImage>

#include <cstring>

namespace cmcheck {

WholePicture decodePrintPicture(const QByteArray& bytes)
{
    // No bound below the picture's own size: the decode limits are the bound.
    constexpr int WHOLE = 1 << 20;
    const DecodedPicture decoded = decodePictureBytes(bytes, QSize(WHOLE, WHOLE));
    WholePicture picture;
    if (decoded.outcome == DecodeOutcome::TooLarge) {
        picture.tooLarge = true;
        return picture;
    }
    if (decoded.outcome != DecodeOutcome::Decoded)
        return picture;
    const QImage image = decoded.image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return picture;
    picture.size = image.size();
    const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
    picture.rgba.resize(rowBytes * static_cast<std::size_t>(image.height()));
    // Copied by row, since a QImage's stride is its own while rgba holds exactly width × 4 bytes a
    // row: 10 pixels wide, row 2 starts at byte 80.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(
            picture.rgba.data() + rowBytes * static_cast<std::size_t>(y), image.constScanLine(y), rowBytes);
    return picture;
}

} // namespace cmcheck
