/*
 * Limits each coordinate on its own and passes pad through unchanged.
 */
#include "printplacement.h"

#include <algorithm>
#include <cmath>

namespace cmcheck {

namespace {

    float clampedSide(float position)
    {
        // NaN is caught first because std::clamp would hand it back: every comparison with NaN is
        // false.
        return std::isnan(position) ? 0.5F : std::clamp(position, 0.0F, 1.0F);
    }

} // namespace

PrintPlacement clampedPlacement(PrintPlacement placement)
{
    return { clampedSide(placement.x), clampedSide(placement.y), placement.pad };
}

} // namespace cmcheck
