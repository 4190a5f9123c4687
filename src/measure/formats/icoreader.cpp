#include "../bytesource.h"
#include "../pixelformat.h"
#include "byteorder.h"
#include "formatreader.h"
#include "resolution.h"

#include <array>

namespace cmcheck {

bool isIco(std::span<const std::uint8_t> head)
{
    // Reserved 0, type 1 (icon), at least one image, and a first entry whose reserved byte
    // is 0 and whose planes are 0 or 1: four zero bytes alone would match far too much.
    if (head.size() < 6 + 16)
        return false;
    return le16(head, 0) == 0 && le16(head, 2) == 1 && le16(head, 4) > 0 && head[6 + 3] == 0
        && le16(head, 6 + 4) <= 1;
}

ProbeResult readIco(ByteSource& source)
{
    std::array<std::uint8_t, 6 + 16> header {};
    if (!source.readExactly(0, header))
        return {};
    // The first image must lie inside the file, after the directory.
    const std::uint32_t imageSize = le32(header, 6 + 8);
    const std::uint32_t imageOffset = le32(header, 6 + 12);
    const std::int64_t directoryEnd = 6 + 16 * static_cast<std::int64_t>(le16(header, 4));
    if (imageSize == 0 || imageOffset < directoryEnd || imageOffset >= source.size())
        return {};
    ProbeResult result;
    // The first directory entry gives the size; 0 in a size byte means 256.
    result.widthPx = header[6] == 0 ? 256 : header[6];
    result.heightPx = header[7] == 0 ? 256 : header[7];
    result.pixelFormat = PixelFormat::ARGB_32BPP;
    setResolution(result, 0.0, 0.0);
    result.ok = true;
    return result;
}

} // namespace cmcheck
