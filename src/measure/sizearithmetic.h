#pragma once

#include <cstdint>

namespace cmcheck {

inline constexpr double CM_PER_INCH = 2.54;

// pixels ÷ dpi × 2.54, rounded to 2 decimals. Not finite when dpi is 0.
[[nodiscard]] double centimetres(std::int32_t pixels, float dpi);

// widthPx ÷ widthCm (the already rounded centimetres), rounded to a whole number. Not finite
// when widthCm is 0.
[[nodiscard]] double pixelsPerCentimetre(std::int32_t widthPx, double widthCm);

// The double nearest to the value rounded to `places` decimals (0 to 15), so that the result
// equals what the text of that decimal reads back as. Exact halves round away from zero; the
// decision is made on the double's exact value. A value that is not finite is returned as is.
[[nodiscard]] double roundToPlaces(double value, int places = 0);

} // namespace cmcheck
