#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace cmcheck::test {

enum class PngColours { Gray, Rgb, Palette, GrayAlpha, Rgba };

// A pHYs chunk: pixels per unit on each axis; unit 1 is the metre, 0 aspect ratio only.
struct PngPhys {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    int unit = 1;
};

struct PngFixture {
    int width = 40;
    int height = 20;
    PngColours colours = PngColours::Rgb;
    int bitDepth = 8;
    bool transparency = false; // a tRNS chunk (palette alphas or one transparent colour)
    std::optional<PngPhys> phys {};
    QByteArray exif {}; // eXIf chunk data, starting at the TIFF header; none when empty
    QByteArray text {}; // one uncompressed iTXt chunk before the image data; none when empty
    bool interlaced = false; // Adam7
    QByteArray iccProfile {}; // an iCCP chunk; none when empty
    // Sample s of pixel x, y (a palette index for a palette); a fixed pattern where empty.
    std::function<std::uint16_t(int x, int y, int s)> sample {};
};

// Encodes the picture with libpng.
[[nodiscard]] QByteArray writePng(const PngFixture& fixture);

// One chunk built by hand (length, type, data, CRC), for files libpng will not write.
[[nodiscard]] QByteArray pngChunk(std::string_view type, const QByteArray& data);

// Where the first chunk after IHDR starts in any PNG file.
inline constexpr qsizetype PNG_AFTER_HEADER = 8 + 12 + 13;

} // namespace cmcheck::test
