/*
 * Writes an uncompressed-style bitmap file in memory: sizes and offsets are worked out first,
 * because the file header stores them ahead of the data they describe. The default fixture gives
 * 14 + 40 header bytes and two rows of 12, 78 in all.
 */
#include "bmpfixtures.h"

#include "bytebuilder.h"

#include <cstdlib>

namespace cmcheck::test {

QByteArray makeBmp(const BmpFixture& fixture)
{
    const std::uint32_t paletteEntries = fixture.bitCount <= 8 ? (1U << fixture.bitCount) : 0;
    const std::uint32_t paletteBytes = paletteEntries * (fixture.headerSize == 12 ? 3 : 4);
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
    // words or 16 bytes.
    const auto rowBytes = static_cast<std::uint32_t>(((fixture.width * fixture.bitCount + 31) / 32) * 4);
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(std::abs(fixture.height));
    const std::uint32_t dataOffset = 14 + fixture.headerSize + paletteBytes;

    ByteBuilder b;
    b.ascii("BM").le32(dataOffset + pixelBytes).le32(0).le32(dataOffset);
    b.le32(fixture.headerSize);
    if (fixture.headerSize == 12) {
        b.le16(static_cast<std::uint16_t>(fixture.width)).le16(static_cast<std::uint16_t>(fixture.height));
        b.le16(1).le16(fixture.bitCount);
    } else {
        b.le32(static_cast<std::uint32_t>(fixture.width)).le32(static_cast<std::uint32_t>(fixture.height));
        b.le16(1).le16(fixture.bitCount).le32(fixture.compression).le32(pixelBytes);
        b.le32(static_cast<std::uint32_t>(fixture.ppmX)).le32(static_cast<std::uint32_t>(fixture.ppmY));
        b.le32(0).le32(0);
        // The fields written so far fill 40 bytes; a 124-byte header gets 84 more.
        b.zeros(fixture.headerSize - 40); // masks, colour space, profile fields
    }
    b.zeros(paletteBytes).zeros(pixelBytes);
    return b.data();
}

} // namespace cmcheck::test
