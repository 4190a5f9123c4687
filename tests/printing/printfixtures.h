#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace cmcheck::test {

// One pixel of a fixture: three or four 8-bit samples (RGB, or CMYK as stored).
using Samples = std::array<std::uint8_t, 4>;

// A JPEG of width × height written with libjpeg (quality 100, 4:4:4 unless asked otherwise): RGB (YCbCr in
// the file), CMYK (with the Adobe marker, samples stored as given) or grey; with an ICC profile and an EXIF
// block when given, and JFIF at the given ppi (none when 0).
struct PrintFixture {
    int width = 64;
    int height = 48;
    enum class Colours { Rgb, Cmyk, Gray } colours = Colours::Rgb;
    std::function<Samples(int x, int y)> pixel = [](int, int) { return Samples { 128, 128, 128, 0 }; };
    QByteArray icc;
    QByteArray exif; // with the "Exif\0\0" prefix
    int ppi = 72;
    int quality = 100;
    bool subsampled = false; // colour at half resolution both ways (4:2:0), as cameras write
    bool halfAcrossOnly = false; // with subsampled: colour at half resolution across only (4:2:2)
    bool progressive = false;
};
[[nodiscard]] QByteArray writePrintFixture(const PrintFixture& fixture);

// A mid-grey RGB fixture of that size.
[[nodiscard]] inline PrintFixture sized(int width, int height)
{
    PrintFixture fixture;
    fixture.width = width;
    fixture.height = height;
    return fixture;
}

// An EXIF block with a camera's fields: Make, Model, DateTimeOriginal and the orientation, and a
// thumbnail in IFD 1.
[[nodiscard]] QByteArray cameraExif(int orientation);

// An Adobe RGB (1998) profile built by LittleCMS.
[[nodiscard]] QByteArray adobeRgbProfile();

// An sRGB profile as cameras embed one: sRGB's primaries and white, its curve as a table of 1024
// steps, ICC version 2; not the bytes LittleCMS makes for sRGB.
[[nodiscard]] QByteArray cameraSrgbProfile();

// A CMYK profile whose colours are, in sRGB, ((1 − C)(1 − K))², ((1 − M)(1 − K))², ((1 − Y)(1 − K))²
// of full scale: a profile unlike the plain complement, so a conversion that ignores it shows.
[[nodiscard]] QByteArray squaredCmykProfile();

// The ICC profile embedded in a JPEG, empty when it has none.
[[nodiscard]] QByteArray iccProfileOf(const QByteArray& jpeg);

// The pixel at x, y of a JPEG, decoded by libjpeg as RGB; the size goes into width and height.
[[nodiscard]] std::vector<std::uint8_t> decodeRgb(const QByteArray& jpeg, int& width, int& height);

// sRGB's encoding of a linear value, 0 to 255.
[[nodiscard]] double srgbEncoded(double linear);
// Adobe RGB (150, 100, 60) in sRGB by the published matrices: linearised, to XYZ, to linear sRGB,
// encoded.
[[nodiscard]] std::array<double, 3> adobeInSrgb();

} // namespace cmcheck::test
