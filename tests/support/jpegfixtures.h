#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace cmcheck::test {

struct ExifRational {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;
};

// IFD0 of a hand-made EXIF block; a field left empty is not written.
struct ExifFields {
    std::optional<ExifRational> xResolution;
    std::optional<ExifRational> yResolution;
    std::optional<std::uint16_t> resolutionUnit;
    std::optional<std::uint16_t> orientation;
    bool bigEndian = false;
    // "Exif\0\0" before the TIFF header, as a JPEG APP1 or a WebP EXIF chunk carries it;
    // without it the block starts at the TIFF header, as in a PNG eXIf chunk.
    bool withPrefix = true;
};

// The EXIF block: TIFF header, IFD0 with the fields in tag order, then the rationals.
[[nodiscard]] QByteArray exifBlock(const ExifFields& fields);

enum class JpegColours { Gray, YCbCr, Cmyk, Ycck };

// One marker segment written before the frame header (marker 0xE1 is APP1).
struct JpegSegment {
    int marker = 0;
    QByteArray payload;
};

struct JpegFixture {
    int width = 40;
    int height = 20;
    JpegColours colours = JpegColours::YCbCr;
    bool jfif = true;
    std::uint8_t jfifUnit = 1; // 0 aspect only, 1 dots per inch, 2 dots per cm
    std::uint16_t xDensity = 72;
    std::uint16_t yDensity = 72;
    std::vector<JpegSegment> segments;
    // Noise compresses badly: a large picture of it gives megabytes of scan data.
    bool noise = false;
};

// Encodes the picture with libjpeg.
[[nodiscard]] QByteArray writeJpeg(const JpegFixture& fixture);

// An APP1 segment that carries the given EXIF block.
[[nodiscard]] JpegSegment exifSegment(const ExifFields& fields);

} // namespace cmcheck::test
