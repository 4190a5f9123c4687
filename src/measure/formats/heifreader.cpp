#include "../bytesource.h"
#include "../pixelformat.h"
#include "byteorder.h"
#include "exifreader.h"
#include "formatreader.h"
#include "heifheader.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace cmcheck {

namespace {

    // Major brand or compatible brand of an ftyp box that marks a HEIF, HEIC or AVIF file.
    constexpr std::array<std::array<std::uint8_t, 4>, 10> HEIF_BRANDS { {
        { 'h', 'e', 'i', 'c' },
        { 'h', 'e', 'i', 'x' },
        { 'h', 'e', 'v', 'c' },
        { 'h', 'e', 'v', 'x' },
        { 'h', 'e', 'i', 'm' },
        { 'h', 'e', 'i', 's' },
        { 'm', 'i', 'f', '1' },
        { 'm', 's', 'f', '1' },
        { 'a', 'v', 'i', 'f' },
        { 'a', 'v', 'i', 's' },
    } };

    [[nodiscard]] bool isHeifBrand(std::span<const std::uint8_t> brand)
    {
        return std::any_of(HEIF_BRANDS.begin(), HEIF_BRANDS.end(),
            [brand](const auto& known) { return std::equal(known.begin(), known.end(), brand.begin()); });
    }

} // namespace

bool isHeif(std::span<const std::uint8_t> head)
{
    static constexpr std::array<std::uint8_t, 4> FTYP { 'f', 't', 'y', 'p' };
    if (head.size() < 16 || !startsWith(head.subspan(4), FTYP))
        return false;
    if (isHeifBrand(head.subspan(8, 4)))
        return true;
    // Compatible brands follow the minor version, up to the end of the box (or of the head).
    const std::size_t boxEnd = std::min<std::size_t>(be32(head, 0), head.size());
    for (std::size_t at = 16; at + 4 <= boxEnd; at += 4) {
        if (isHeifBrand(head.subspan(at, 4)))
            return true;
    }
    return false;
}

ProbeResult readHeif(ByteSource& source)
{
    const HeifHeader header = readHeifHeader(source);
    if (!header.ok)
        return {};
    ProbeResult result;
    result.ok = true;
    result.widthPx = header.width;
    result.heightPx = header.height;
    result.pixelFormat = header.hasAlpha ? PixelFormat::ARGB_32BPP : PixelFormat::RGB_24BPP;
    // HEIF's own irot already turned the picture, so EXIF's orientation is not applied again.
    const ExifFacts exif = header.exif.empty() ? ExifFacts {} : readExif(header.exif);
    if (exif.hasResolution)
        setResolution(result, exif.dpiX, exif.dpiY, ResolutionSource::Heif, exifUnit(exif));
    else
        setResolution(result, DEFAULT_DPI, DEFAULT_DPI);
    return result;
}

} // namespace cmcheck
