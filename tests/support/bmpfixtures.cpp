#include "bmpfixtures.h"

#include "bytebuilder.h"

#include <cstdlib>

namespace cmcheck::test {

QByteArray makeBmp(const BmpSpec& spec)
{
    const std::uint32_t paletteEntries = spec.bitCount <= 8 ? (1U << spec.bitCount) : 0;
    const std::uint32_t paletteBytes = paletteEntries * (spec.headerSize == 12 ? 3 : 4);
    const auto rowBytes = static_cast<std::uint32_t>(((spec.width * spec.bitCount + 31) / 32) * 4);
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(std::abs(spec.height));
    const std::uint32_t dataOffset = 14 + spec.headerSize + paletteBytes;

    ByteBuilder b;
    b.ascii("BM").le32(dataOffset + pixelBytes).le32(0).le32(dataOffset);
    b.le32(spec.headerSize);
    if (spec.headerSize == 12) {
        b.le16(static_cast<std::uint16_t>(spec.width)).le16(static_cast<std::uint16_t>(spec.height));
        b.le16(1).le16(spec.bitCount);
    } else {
        b.le32(static_cast<std::uint32_t>(spec.width)).le32(static_cast<std::uint32_t>(spec.height));
        b.le16(1).le16(spec.bitCount).le32(spec.compression).le32(pixelBytes);
        b.le32(static_cast<std::uint32_t>(spec.ppmX)).le32(static_cast<std::uint32_t>(spec.ppmY));
        b.le32(0).le32(0);
        b.zeros(spec.headerSize - 40); // masks, colour space, profile fields
    }
    b.zeros(paletteBytes).zeros(pixelBytes);
    return b.data();
}

} // namespace cmcheck::test
