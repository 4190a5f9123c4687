/*
 * Picks an orientation from the sign of width minus height.
 */
#include "orientation.h"

#include "measure/numbertext.h"

namespace cmcheck {

Orientation orientationOf(const QString& widthPx, const QString& heightPx)
{
    constexpr double TOLERANCE = 0.0000001;
    const double difference = textToNumber(widthPx) - textToNumber(heightPx);
    // 4000 by 3000 gives 1000, landscape; 3000 by 4000 gives -1000, portrait.
    if (difference > TOLERANCE)
        return Orientation::Landscape;
    if (difference < -TOLERANCE)
        return Orientation::Portrait;
    return Orientation::Square;
}

} // namespace cmcheck
