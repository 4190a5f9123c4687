#pragma once

#include "casename.h"
#include "tifffixtures.h"

#include <optional>
#include <string>
#include <vector>

namespace cmcheck::test {

// What an EXIF block says, whichever file carries it: JPEG in APP1, WebP in its EXIF chunk,
// HEIF in the primary image's EXIF item. Each reader's test runs every row and applies its own
// rule for the orientation (JPEG and WebP turn the picture for 5 to 8, HEIF leaves it to irot).
struct ExifCase {
    std::string name;
    ExifFields fields;
    std::optional<double> dpiX; // empty: the block gives no usable resolution
    std::optional<double> dpiY;
    int orientation;
};
CMCHECK_PRINT_AS_NAME(ExifCase)

// A picture turns a quarter for EXIF orientations 5 to 8.
inline bool turnsAQuarter(int orientation) { return orientation >= 5 && orientation <= 8; }

inline const std::vector<ExifCase>& exifCases()
{
    static const ExifRational R300 { 300, 1 };
    static const ExifRational R150 { 150, 1 };
    static const ExifRational R118 { 118, 1 };
    static const ExifRational R_FRACTION { 72009, 1000 };
    static const std::vector<ExifCase> cases {
        { "per_inch_little_endian_behind_the_exif_marker",
            { .xResolution = R300, .yResolution = R150, .resolutionUnit = 2 }, 300.0, 150.0, 0 },
        { "per_inch_big_endian_without_the_exif_marker",
            { .xResolution = R300,
                .yResolution = R150,
                .resolutionUnit = 2,
                .bigEndian = true,
                .withPrefix = false },
            300.0, 150.0, 0 },
        { "no_unit_means_as_stored",
            { .xResolution = R_FRACTION, .yResolution = R_FRACTION, .withPrefix = false }, 72009.0 / 1000.0,
            72009.0 / 1000.0, 0 },
        { "unknown_unit_means_as_stored", { .xResolution = R300, .yResolution = R300, .resolutionUnit = 7 },
            300.0, 300.0, 0 },
        { "per_cm_times_2_54",
            { .xResolution = R118, .yResolution = R118, .resolutionUnit = 3, .bigEndian = true }, 118 * 2.54,
            118 * 2.54, 0 },
        { "no_resolution_is_not_invented", { .resolutionUnit = 2 }, std::nullopt, std::nullopt, 0 },
        { "only_x_resolution_is_not_used", { .xResolution = R300, .resolutionUnit = 2 }, std::nullopt,
            std::nullopt, 0 },
        { "zero_resolution_is_not_used",
            { .xResolution = ExifRational { 0, 1 }, .yResolution = R300, .resolutionUnit = 2 }, std::nullopt,
            std::nullopt, 0 },
        { "zero_denominator_is_not_used",
            { .xResolution = ExifRational { 300, 0 }, .yResolution = R300, .resolutionUnit = 2 },
            std::nullopt, std::nullopt, 0 },
        { "orientation_3_upside_down",
            { .xResolution = R300, .yResolution = R150, .resolutionUnit = 2, .orientation = 3 }, 300.0, 150.0,
            3 },
        { "orientation_6_a_quarter_clockwise",
            { .xResolution = R300,
                .yResolution = R150,
                .resolutionUnit = 2,
                .orientation = 6,
                .withPrefix = false },
            300.0, 150.0, 6 },
        { "orientation_8_without_resolution", { .orientation = 8, .bigEndian = true }, std::nullopt,
            std::nullopt, 8 },
    };
    return cases;
}

} // namespace cmcheck::test
