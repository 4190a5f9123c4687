#include "../bytesource.h"
#include "../pixelformat.h"
#include "byteorder.h"
#include "formatreader.h"
#include "resolution.h"

#include <array>
#include <tuple>
#include <utility>

namespace cmcheck {

namespace {

    constexpr std::uint16_t RESOLUTION_INFO = 0x03ED;
    // Photoshop writes a few dozen resources; a hostile file could chain millions of tiny ones.
    constexpr int MAX_RESOURCES = 4096;

    enum ColorMode : std::uint16_t {
        BITMAP = 0,
        GRAYSCALE = 1,
        INDEXED = 2,
        RGB = 3,
        CMYK = 4,
        MULTICHANNEL = 7,
        DUOTONE = 8,
        LAB = 9
    };

    std::int32_t psdPixelFormat(std::uint16_t mode, std::uint16_t channels, std::uint16_t depth)
    {
        if (mode == BITMAP)
            return depth == 1 ? PixelFormat::INDEXED_1BPP : 0;
        if (depth == 16 || depth == 32)
            return PixelFormat::RGB_48BPP;
        if (depth != 8)
            return 0;
        switch (mode) {
        case GRAYSCALE:
        case INDEXED:
        case DUOTONE: // a duotone is stored as one gray channel
        case MULTICHANNEL:
            return PixelFormat::INDEXED_8BPP;
        case RGB:
        case LAB:
            return channels >= 4 ? PixelFormat::ARGB_32BPP : PixelFormat::RGB_24BPP;
        case CMYK:
            return PixelFormat::CMYK_32BPP;
        default:
            return 0;
        }
    }

    // Looks for ResolutionInfo among the image resources that span [start, end). Gives
    // horizontal and vertical pixels per inch, or 0, 0 when the resource is missing.
    std::pair<double, double> findResolution(ByteSource& source, std::int64_t start, std::int64_t end)
    {
        std::int64_t at = start;
        for (int i = 0; i < MAX_RESOURCES && at + 12 <= end; ++i) {
            // "8BIM", id, Pascal name padded to an even length, data size, data padded to even.
            std::array<std::uint8_t, 7> head {};
            if (!source.readExactly(at, head) || head[0] != '8' || head[1] != 'B' || head[2] != 'I'
                || head[3] != 'M')
                return { 0.0, 0.0 };
            const std::uint16_t id = be16(head, 4);
            const std::int64_t nameLength = 1 + head[6];
            const std::int64_t sizeAt = at + 6 + nameLength + (nameLength % 2);
            std::array<std::uint8_t, 4> sizeBytes {};
            if (sizeAt + 4 > end || !source.readExactly(sizeAt, sizeBytes))
                return { 0.0, 0.0 };
            const std::int64_t dataSize = be32(sizeBytes, 0);
            const std::int64_t dataAt = sizeAt + 4;
            if (dataAt + dataSize > end)
                return { 0.0, 0.0 };
            if (id == RESOLUTION_INFO) {
                std::array<std::uint8_t, 16> info {};
                if (dataSize < 16 || !source.readExactly(dataAt, info))
                    return { 0.0, 0.0 };
                // hRes and vRes are 16.16 fixed point, always pixels per inch.
                return { be32(info, 0) / 65536.0, be32(info, 8) / 65536.0 };
            }
            at = dataAt + dataSize + (dataSize % 2);
        }
        return { 0.0, 0.0 };
    }

} // namespace

bool isPsd(std::span<const std::uint8_t> head)
{
    static constexpr std::array<std::uint8_t, 4> SIGNATURE { '8', 'B', 'P', 'S' };
    return startsWith(head, SIGNATURE) && head.size() >= 6 && be16(head, 4) >= 1 && be16(head, 4) <= 2;
}

ProbeResult readPsd(ByteSource& source)
{
    // Signature, version (1 PSD, 2 PSB), 6 reserved, channels, height, width, depth, mode,
    // then the length of the colour-mode data.
    std::array<std::uint8_t, 30> header {};
    if (!source.readExactly(0, header))
        return {};
    const bool large = be16(header, 4) == 2;
    const std::uint16_t channels = be16(header, 12);
    const std::uint32_t height = be32(header, 14);
    const std::uint32_t width = be32(header, 18);
    const std::uint16_t depth = be16(header, 22);
    const std::uint16_t mode = be16(header, 24);
    const std::uint32_t maxSide = large ? 300000 : 30000;
    if (channels < 1 || channels > 56 || width < 1 || height < 1 || width > maxSide || height > maxSide)
        return {};

    ProbeResult result;
    result.widthPx = static_cast<std::int32_t>(width);
    result.heightPx = static_cast<std::int32_t>(height);
    result.pixelFormat = psdPixelFormat(mode, channels, depth);
    if (result.pixelFormat == 0)
        return {};

    const std::int64_t resourcesLengthAt = 26 + 4 + static_cast<std::int64_t>(be32(header, 26));
    std::array<std::uint8_t, 4> lengthBytes {};
    double dpiX = 0.0;
    double dpiY = 0.0;
    if (source.readExactly(resourcesLengthAt, lengthBytes)) {
        const std::int64_t start = resourcesLengthAt + 4;
        const std::int64_t end = start + be32(lengthBytes, 0);
        std::tie(dpiX, dpiY) = findResolution(source, start, end);
    }
    setResolution(result, dpiX, dpiY, ResolutionSource::Psd, ResolutionUnit::Inch);
    result.ok = true;
    return result;
}

} // namespace cmcheck
