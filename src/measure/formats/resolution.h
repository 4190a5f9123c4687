#pragma once

#include "../proberesult.h"

namespace cmcheck {

// Resolution reported for a file that stores none (or stores nonsense).
inline constexpr float DEFAULT_DPI = 96.0F;
inline constexpr double INCHES_PER_METRE = 0.0254;
inline constexpr double CM_PER_INCH_EXACT = 2.54;

// A stored resolution pair is usable only when both values are finite and above zero.
[[nodiscard]] bool usableResolution(double x, double y);

// Sets dpiX/dpiY from a pair computed in double precision, or 96 each when unusable.
void setResolution(ProbeResult& result, double dpiX, double dpiY);
// The same, noting where a usable pair was stored and in which unit.
void setResolution(
    ProbeResult& result, double dpiX, double dpiY, ResolutionSource source, ResolutionUnit unit);

// EXIF orientations 5 to 8 turn the picture a quarter: report it as it is displayed.
void applyOrientation(ProbeResult& result, int exifOrientation);

} // namespace cmcheck
