/*
 * Builds a whole icon in memory in three runs: the header, a directory of equal entries, then
 * identical bitmaps in the same order.
 */
#include "icofixtures.h"

#include "bytebuilder.h"

namespace cmcheck::test {

QByteArray makeIco(std::uint8_t widthByte, std::uint8_t heightByte, int images)
{
    const std::uint32_t imageSize = 40 + 4;
    ByteBuilder b;
    b.le16(0).le16(1).le16(static_cast<std::uint16_t>(images));
    for (int i = 0; i < images; ++i) {
        // Bitmaps start after the directory: two images give offsets 38 and 82.
        const auto offset
            = static_cast<std::uint32_t>(6 + 16 * images) + static_cast<std::uint32_t>(i) * imageSize;
        b.u8(widthByte).u8(heightByte).u8(0).u8(0).le16(1).le16(32).le32(imageSize).le32(offset);
    }
    for (int i = 0; i < images; ++i) {
        // BITMAPINFOHEADER of a 1 × 1 image (height doubled for the mask), one pixel.
        b.le32(40).le32(1).le32(2).le16(1).le16(32).le32(0).le32(4).le32(0).le32(0).le32(0).le32(0);
        b.le32(0);
    }
    return b.data();
}

} // namespace cmcheck::test
