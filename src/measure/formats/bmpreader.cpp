/*
 * Recognises a BMP by its first bytes and takes size, pixel format and density from a single read
 * of at most 54 bytes. The header size at offset 14 decides the layout: the 12-byte core header
 * has 16-bit fields, the others 32-bit ones. bmpPixelFormat answers 0 for what is not supported,
 * and readBmp turns that into a failed result. A failure is a default ProbeResult; ok is set last,
 * once all checks have passed.
 */
#include "../bytesource.h"
#include "../pixelformat.h"
#include "byteorder.h"
#include "formatreader.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace cmcheck {

namespace {

    constexpr std::uint32_t CORE_HEADER = 12; // OS/2 1.x: 16-bit sizes, no densities
    // Also the most readBmp fetches after the 14-byte file header; longer headers start with these
    // same fields.
    constexpr std::uint32_t INFO_HEADER = 40;
    constexpr std::uint32_t LARGEST_HEADER = 124; // BITMAPV5HEADER

    enum Compression : std::uint32_t {
        BI_RGB = 0,
        BI_RLE8 = 1,
        BI_RLE4 = 2,
        BI_BITFIELDS = 3,
        BI_ALPHABITFIELDS = 6
    };

    // The pixel-format code for a bit depth and compression, or 0 for a combination that is
    // not a valid bitmap.
    std::int32_t bmpPixelFormat(std::uint16_t bitCount, std::uint32_t compression)
    {
        switch (compression) {
        case BI_RGB:
            switch (bitCount) {
            case 1:
                return PixelFormat::INDEXED_1BPP;
            case 4:
                return PixelFormat::INDEXED_4BPP;
            case 8:
                return PixelFormat::INDEXED_8BPP;
            case 16:
            // 16-bit pixels share the 32-bit code, as do the RLE forms below, so the code does not
            // tell the stored depth.
            case 32:
                return PixelFormat::RGB_32BPP;
            case 24:
                return PixelFormat::RGB_24BPP;
            default:
                return 0;
            }
        case BI_RLE8:
            return bitCount == 8 ? PixelFormat::RGB_32BPP : 0;
        case BI_RLE4:
            return bitCount == 4 ? PixelFormat::RGB_32BPP : 0;
        case BI_BITFIELDS:
        case BI_ALPHABITFIELDS:
            return bitCount == 16 || bitCount == 32 ? PixelFormat::RGB_32BPP : 0;
        default:
            return 0; // embedded JPEG or PNG, CMYK variants: not read
        }
    }

} // namespace

bool isBmp(std::span<const std::uint8_t> head)
{
    static constexpr std::array<std::uint8_t, 2> SIGNATURE { 'B', 'M' };
    // The 18 bytes are the file header and the four-byte header size, which le32 reads unchecked.
    if (!startsWith(head, SIGNATURE) || head.size() < 18)
        return false;
    // "BM" alone is too weak a signature: also require a known info-header size.
    const std::uint32_t headerSize = le32(head, 14);
    return headerSize == CORE_HEADER || (headerSize >= INFO_HEADER && headerSize <= LARGEST_HEADER)
        || headerSize == 16 || headerSize == 64;
}

ProbeResult readBmp(ByteSource& source)
{
    std::array<std::uint8_t, 14 + INFO_HEADER> header {};
    // The read may come back short. The span covers just what arrived, so offsets past the first
    // 26 bytes need their own test against got.
    const std::size_t got = source.readAt(0, header);
    const std::span<const std::uint8_t> bytes(header.data(), got);
    if (got < 14 + CORE_HEADER)
        return {};

    ProbeResult result;
    const std::uint32_t headerSize = le32(bytes, 14);
    if (headerSize == CORE_HEADER) {
        const std::uint16_t planes = le16(bytes, 22);
        const std::uint16_t bitCount = le16(bytes, 24);
        result.widthPx = le16(bytes, 18);
        result.heightPx = le16(bytes, 20);
        // A wrong plane count becomes format 0 and fails at the common check below.
        result.pixelFormat = planes == 1 ? bmpPixelFormat(bitCount, BI_RGB) : 0;
        setResolution(result, 0.0, 0.0);
    } else {
        // OS/2 2.x headers of 16 bytes stop before the compression; treat them as uncompressed.
        if (got < 14 + std::min<std::uint32_t>(headerSize, INFO_HEADER))
            return {};
        const auto width = static_cast<std::int32_t>(le32(bytes, 18));
        const auto height = static_cast<std::int32_t>(le32(bytes, 22));
        const std::uint16_t planes = le16(bytes, 26);
        const std::uint16_t bitCount = le16(bytes, 28);
        const std::uint32_t compression = got >= 14 + 20 ? le32(bytes, 30) : BI_RGB;
        // INT32_MIN has no positive counterpart, so std::abs below would overflow on it.
        if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1)
            return {};
        result.widthPx = width;
        // A stored height of -600 gives 600.
        result.heightPx = std::abs(height); // negative: rows stored top-down
        result.pixelFormat = bmpPixelFormat(bitCount, compression);
        // The densities sit at offsets 38 to 45, so both the declared header and the bytes read
        // must reach that far.
        if (headerSize >= INFO_HEADER && got >= 14 + INFO_HEADER) {
            const auto ppmX = static_cast<std::int32_t>(le32(bytes, 38));
            const auto ppmY = static_cast<std::int32_t>(le32(bytes, 42));
            setResolution(result, ppmX * INCHES_PER_METRE, ppmY * INCHES_PER_METRE, ResolutionSource::Bmp,
                ResolutionUnit::Metre);
        } else {
            setResolution(result, 0.0, 0.0);
        }
    }
    // Catches the zero sizes a core header can hold, and unsupported formats from both branches.
    if (result.widthPx <= 0 || result.heightPx <= 0 || result.pixelFormat == 0)
        return {};
    result.ok = true;
    return result;
}

} // namespace cmcheck
