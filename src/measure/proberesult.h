#pragma once

#include <cstdint>

namespace cmcheck {

// What the probe reports for one file. When ok is false no other field carries a value.
struct ProbeResult {
    bool ok = false;
    std::int32_t widthPx = 0;
    std::int32_t heightPx = 0;
    float dpiX = 0.0F; // dots per inch, horizontal
    float dpiY = 0.0F; // dots per inch, vertical
    std::int32_t pixelFormat = 0; // GDI+ PixelFormat numbering, see pixelformat.h

    friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
};

} // namespace cmcheck
