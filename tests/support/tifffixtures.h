#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace cmcheck::test {

// TIFF numbers the fixtures and tests spell out (the values of the TIFF 6.0 tables).
namespace TiffTag {
    inline constexpr std::uint16_t IMAGE_WIDTH = 256;
    inline constexpr std::uint16_t IMAGE_LENGTH = 257;
    inline constexpr std::uint16_t BITS_PER_SAMPLE = 258;
    inline constexpr std::uint16_t PHOTOMETRIC = 262;
    inline constexpr std::uint16_t STRIP_OFFSETS = 273;
    inline constexpr std::uint16_t ORIENTATION = 274;
    inline constexpr std::uint16_t SAMPLES_PER_PIXEL = 277;
    inline constexpr std::uint16_t ROWS_PER_STRIP = 278;
    inline constexpr std::uint16_t STRIP_BYTE_COUNTS = 279;
    inline constexpr std::uint16_t X_RESOLUTION = 282;
    inline constexpr std::uint16_t Y_RESOLUTION = 283;
    inline constexpr std::uint16_t RESOLUTION_UNIT = 296;
}

namespace TiffType {
    inline constexpr std::uint16_t SHORT = 3;
    inline constexpr std::uint16_t LONG = 4;
    inline constexpr std::uint16_t RATIONAL = 5;
}

namespace Photometric {
    inline constexpr std::uint16_t MIN_IS_WHITE = 0;
    inline constexpr std::uint16_t MIN_IS_BLACK = 1;
    inline constexpr std::uint16_t RGB = 2;
    inline constexpr std::uint16_t PALETTE = 3;
    inline constexpr std::uint16_t SEPARATED = 5;
}

inline constexpr std::uint16_t UNIT_NONE = 1;
inline constexpr std::uint16_t UNIT_INCH = 2;
inline constexpr std::uint16_t UNIT_CM = 3;

// One entry of a hand-made directory. SHORT and LONG entries hold their values; RATIONAL
// entries hold numerator, denominator pairs. `count` overrides the entry's stored count.
struct TiffField {
    std::uint16_t tag = 0;
    std::uint16_t type = TiffType::SHORT;
    std::vector<std::uint32_t> values {};
    std::optional<std::uint64_t> count {};
};

[[nodiscard]] TiffField shortField(std::uint16_t tag, std::uint16_t value);
[[nodiscard]] TiffField longField(std::uint16_t tag, std::uint32_t value);
[[nodiscard]] TiffField rationalField(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator);

// A TIFF structure written byte by byte: header, `pixelBytes` zeros standing for the pixel
// data, one directory with the fields in the order given, then the values that do not fit
// in an entry. Classic or BigTIFF, either byte order.
struct HandMadeTiff {
    bool bigEndian = false;
    bool bigTiff = false;
    std::vector<TiffField> fields {};
    std::int64_t pixelBytes = 0;
    std::uint64_t nextDirectory = 0;
};

[[nodiscard]] QByteArray handMadeTiff(const HandMadeTiff& tiff);

// Where handMadeTiff puts the pixel data (right after the header).
[[nodiscard]] std::uint32_t handMadePixelOffset(const HandMadeTiff& tiff);

// The fields of a one-strip uncompressed image whose data starts at `pixelOffset`.
[[nodiscard]] std::vector<TiffField> imageFields(std::uint32_t width, std::uint32_t height,
    std::uint16_t photometric, std::uint16_t bitsPerSample, std::uint16_t samplesPerPixel,
    std::uint32_t pixelOffset);

struct ExifRational {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;
};

// IFD0 of a hand-made EXIF block; a field left empty is not written.
struct ExifFields {
    std::optional<ExifRational> xResolution {};
    std::optional<ExifRational> yResolution {};
    std::optional<std::uint16_t> resolutionUnit {};
    std::optional<std::uint16_t> orientation {};
    bool bigEndian = false;
    // "Exif\0\0" before the TIFF header, as a JPEG APP1 or a WebP EXIF chunk carries it;
    // without it the block starts at the TIFF header, as in a PNG eXIf chunk.
    bool withPrefix = true;
    // A JPEG thumbnail in IFD1 (JPEGInterchangeFormat and its length), as cameras write one.
    QByteArray thumbnail {};
};

// The EXIF block: TIFF header, IFD0 with the fields in tag order, then the rationals; with a
// thumbnail, IFD1 and the thumbnail's bytes after them.
[[nodiscard]] QByteArray exifBlock(const ExifFields& fields);

// A TIFF written by libtiff itself: by default uncompressed, one strip, pixels all zero.
struct TiffPicture {
    std::uint32_t width = 4;
    std::uint32_t height = 3;
    std::uint16_t photometric = Photometric::RGB;
    std::uint16_t samplesPerPixel = 3;
    std::uint16_t bitsPerSample = 8;
    std::uint16_t alphaSamples = 0; // extra samples, marked as unassociated alpha
    std::optional<float> xResolution {};
    std::optional<float> yResolution {};
    std::optional<std::uint16_t> resolutionUnit {};
    std::optional<std::uint16_t> orientation {};
    bool bigTiff = false;
    bool bigEndian = false;
    // Sample s (0 to samplesPerPixel - 1) of pixel x, y; zero where empty.
    std::function<std::uint16_t(std::uint32_t x, std::uint32_t y, std::uint16_t s)> sample {};
    std::vector<std::uint16_t> colourMap {}; // red, then green, then blue entries; zeros when empty
    bool separatePlanes = false;
    std::uint32_t rowsPerStrip = 0; // 0: one strip
    std::uint32_t tileSide = 0; // square tiles of this side (a multiple of 16) in place of strips
    std::uint16_t compression = 1; // COMPRESSION_NONE; JPEG with YCbCr takes the samples as RGB
    QByteArray iccProfile {};
};

[[nodiscard]] QByteArray tiffPicture(const TiffPicture& picture);

} // namespace cmcheck::test
