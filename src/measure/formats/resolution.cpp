/*
 * Checks a resolution pair and stores it as floats, putting the default in place of both values
 * when either is unusable, then swaps stored values for quarter-turned pictures. applyOrientation
 * works on what the result already holds, so size and resolution have to be set first.
 */
#include "resolution.h"

#include <cmath>
#include <utility>

namespace cmcheck {

bool usableResolution(double x, double y)
{
    // The casts matter because the result holds floats: 1e-60 is positive as a double but rounds
    // to 0 as a float.
    return std::isfinite(x) && std::isfinite(y) && x > 0.0 && y > 0.0 && static_cast<float>(x) > 0.0F
        && static_cast<float>(y) > 0.0F && std::isfinite(static_cast<float>(x))
        && std::isfinite(static_cast<float>(y));
}

void setResolution(ProbeResult& result, double dpiX, double dpiY)
{
    if (usableResolution(dpiX, dpiY)) {
        result.dpiX = static_cast<float>(dpiX);
        result.dpiY = static_cast<float>(dpiY);
    } else {
        result.dpiX = DEFAULT_DPI;
        result.dpiY = DEFAULT_DPI;
    }
}

void setResolution(
    ProbeResult& result, double dpiX, double dpiY, ResolutionSource source, ResolutionUnit unit)
{
    setResolution(result, dpiX, dpiY);
    const bool usable = usableResolution(dpiX, dpiY);
    result.resolutionSource = usable ? source : ResolutionSource::None;
    result.resolutionUnit = usable ? unit : ResolutionUnit::None;
}

void applyOrientation(ProbeResult& result, int exifOrientation)
{
    if (exifOrientation >= 1 && exifOrientation <= 8)
        result.orientation = static_cast<std::uint8_t>(exifOrientation);
    // A second call with 5 to 8 would swap back.
    if (exifOrientation >= 5 && exifOrientation <= 8) {
        std::swap(result.widthPx, result.heightPx);
        std::swap(result.dpiX, result.dpiY);
    }
}

} // namespace cmcheck
