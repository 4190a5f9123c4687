#pragma once

#include "tifffixtures.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace cmcheck::test {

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
    bool progressive = false; // a progressive frame (SOF2) rather than a baseline one
};

// Encodes the picture with libjpeg.
[[nodiscard]] QByteArray writeJpeg(const JpegFixture& fixture);

// A grey progressive JPEG of 8 × 8 whose frame header claims width × height: a few hundred
// bytes that would ask libjpeg for a coefficient buffer of width × height × 2 bytes.
[[nodiscard]] QByteArray progressiveJpegClaiming(int width, int height);

// An APP1 segment that carries the given EXIF block.
[[nodiscard]] JpegSegment exifSegment(const ExifFields& fields);

} // namespace cmcheck::test
