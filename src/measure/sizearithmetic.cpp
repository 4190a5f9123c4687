#include "sizearithmetic.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace cmcheck {

namespace {

    constexpr std::array<double, 16> POWERS_OF_TEN { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
        1e11, 1e12, 1e13, 1e14, 1e15 };

    // Rounds |value| × 10^places to a whole number from the exact decimal expansion of value.
    double roundScaledExactly(double magnitude, int places)
    {
        // A double at most 2^53 / 10^places with a fraction has at most ~70 fractional digits, so
        // this precision prints it exactly and the digit after the kept ones decides.
        std::array<char, 512> buffer {};
        const auto [end, error] = std::to_chars(
            buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, places + 80);
        if (error != std::errc {})
            return std::round(magnitude * POWERS_OF_TEN[static_cast<std::size_t>(places)]);
        double whole = 0.0;
        int fractionSeen = -1;
        for (const char* p = buffer.data(); p != end; ++p) {
            if (*p == '.') {
                fractionSeen = 0;
                continue;
            }
            if (fractionSeen == places)
                return *p >= '5' ? whole + 1.0 : whole;
            whole = whole * 10.0 + (*p - '0');
            if (fractionSeen >= 0)
                ++fractionSeen;
        }
        return whole;
    }

} // namespace

double roundToPlaces(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    places = std::clamp(places, 0, 15);
    const double scale = POWERS_OF_TEN[static_cast<std::size_t>(places)];
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * scale;
    if (scaled >= 4503599627370496.0) // 2^52: already a whole number of these units
        return value;

    // Fast path: the product carries one rounding error, so when its fraction is clearly away
    // from one half the nearest whole number is the same as for the exact product.
    double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    const double margin = std::max(scaled, 1.0) * 1e-12;
    if (std::fabs(fraction - 0.5) > margin)
        whole = fraction > 0.5 ? whole + 1.0 : whole;
    else
        whole = roundScaledExactly(magnitude, places);

    // whole and scale are exact doubles, so one division gives the double nearest the decimal.
    const double rounded = whole / scale;
    return value < 0.0 && rounded != 0.0 ? -rounded : rounded;
}

double centimetres(std::int32_t pixels, float dpi)
{
    return roundToPlaces(static_cast<double>(pixels) / static_cast<double>(dpi) * CM_PER_INCH, 2);
}

double pixelsPerCentimetre(std::int32_t widthPx, double widthCm)
{
    return roundToPlaces(static_cast<double>(widthPx) / widthCm, 0);
}

} // namespace cmcheck
