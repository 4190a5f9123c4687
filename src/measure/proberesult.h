#pragma once

#include <cstdint>

namespace cmcheck {

// Where the resolution a probe reports was stored; None when the file stores none that can be
// used and the default of 96 is reported.
enum class ResolutionSource : std::uint8_t { None, Exif, Jfif, Png, Tiff, Psd, Bmp, Heif, WebP };

// The unit the file stored its resolution in.
enum class ResolutionUnit : std::uint8_t { None, Inch, Centimetre, Metre };

// What the probe reports for one file. When ok is false no other field carries a value.
struct ProbeResult {
    bool ok = false;
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    float dpiX = 0.0F; // dots per inch, horizontal
    float dpiY = 0.0F; // dots per inch, vertical
    std::int32_t pixelFormat = 0; // GDI+ PixelFormat numbering, see pixelformat.h
    ResolutionSource resolutionSource = ResolutionSource::None;
    ResolutionUnit resolutionUnit = ResolutionUnit::None;
    // The EXIF orientation (1 to 8) the picture is shown with; 1: as stored. A note, like the
    // resolution's source: width and height above are already those of the picture as shown.
    std::uint8_t orientation = 1;

    // Two probes are equal when they report the same values; where the resolution was found is
    // a note on them, compared on its own.
    friend bool operator==(const ProbeResult& a, const ProbeResult& b)
    {
        return a.ok == b.ok && a.widthPx == b.widthPx && a.heightPx == b.heightPx && a.dpiX == b.dpiX
            && a.dpiY == b.dpiY && a.pixelFormat == b.pixelFormat;
    }
};

} // namespace cmcheck
