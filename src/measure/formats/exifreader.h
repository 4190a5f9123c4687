#pragma once

#include "../proberesult.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace cmcheck {

class ByteSource;

// What the probe needs from an EXIF block: IFD0's resolution and orientation.
struct ExifFacts {
    bool hasResolution = false; // XResolution and YResolution both present and > 0
    double dpiX = 0.0; // already converted to dots per inch (unit 3, centimetres, × 2.54)
    double dpiY = 0.0;
    bool centimetres = false; // the resolution was stored per centimetre
    int orientation = 0; // 0 when absent
};

// Reads IFD0 of an EXIF block as libexif would (bounded by the block). The block may start with "Exif\0\0"
// (JPEG APP1, some WebP files) or directly with the TIFF header (PNG eXIf, HEIF after its offset field).
[[nodiscard]] ExifFacts readExif(std::span<const std::uint8_t> block);
// The same for a block that lies in source: size bytes at offset, from the TIFF header on (the
// "Exif\0\0" before it not counted). Only the parts IFD0 leads to are read, mostly from what the
// source holds already; a block that cannot be read gives no facts.
[[nodiscard]] ExifFacts readExif(ByteSource& source, std::int64_t offset, std::size_t size);

// The JPEG thumbnail an EXIF block carries in IFD1, as cameras write one; empty when it has
// none. It lies within the block, so it is never larger than the block.
[[nodiscard]] std::vector<std::uint8_t> readExifThumbnail(std::span<const std::uint8_t> block);

// The unit an EXIF block stored its resolution in (inches unless it says centimetres).
[[nodiscard]] inline ResolutionUnit exifUnit(const ExifFacts& facts)
{
    return facts.centimetres ? ResolutionUnit::Centimetre : ResolutionUnit::Inch;
}

} // namespace cmcheck
