/*
 * Builds small pictures in memory, one way of storing a resolution after another, and checks what
 * the list's resolution-source column says for them. Each case pairs a function that makes the
 * bytes with the expected text. The one test body probes those bytes, turns the result into a
 * PictureRow and reads the cell, so a new format needs a new case and no new test code.
 */
#include "bmpfixtures.h"
#include "catalogue/picturerow.h"
#include "giffixtures.h"
#include "heiffixtures.h"
#include "jpegfixtures.h"
#include "pngfixtures.h"
#include "probeprinter.h"
#include "psdfixtures.h"
#include "qstringprinter.h"
#include "tifffixtures.h"
#include "webpfixtures.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    const ExifRational R300 { 300, 1 };
    const ExifRational R118 { 118, 1 };

    QByteArray jpegWithJfif(std::uint8_t unit, std::uint16_t density)
    {
        JpegFixture fixture;
        fixture.jfifUnit = unit;
        fixture.xDensity = density;
        fixture.yDensity = density;
        return writeJpeg(fixture);
    }

    QByteArray jpegWithExif(std::uint16_t unit)
    {
        JpegFixture fixture;
        // Without the JFIF segment, the EXIF block is the only place in the file that states a
        // resolution.
        fixture.jfif = false;
        fixture.segments.push_back(
            exifSegment({ .xResolution = R300, .yResolution = R300, .resolutionUnit = unit }));
        return writeJpeg(fixture);
    }

    QByteArray pngWithPhys()
    {
        PngFixture fixture;
        // PNG stores pixels per metre, marked by unit 1: 11811 × 0.0254 is 300 per inch.
        fixture.phys = PngPhys { 11811, 11811, 1 };
        return writePng(fixture);
    }

    struct SourceCase {
        std::string name;
        // A function and not the bytes themselves, so that a picture is built when its test runs
        // and not while the suite is being registered.
        std::function<QByteArray()> bytes;
        QString expected; // column 12 of the scanned row
    };

    // GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown
    // as a dump of the struct's raw bytes.
    void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

    class ResolutionSourceColumn : public testing::TestWithParam<SourceCase> { };

    // The probe notes where it found the resolution; the values it reports stay those of the
    // probe rules, which the readers' own tests pin.
    TEST_P(ResolutionSourceColumn, namesWhereTheResolutionCameFrom)
    {
        const SourceCase& c = GetParam();
        CMCHECK_FIXTURE_OR_SKIP(bytes, c.bytes());
        const PictureRow row = PictureRow::fromProbe(u"a", u"/a", probeBytes(bytes));
        EXPECT_EQ(row.cell(PictureColumn::RESOLUTION_SOURCE), c.expected);
    }

    // A source that counts per centimetre adds （厘米） to its name. Two outcomes without a resolution
    // stay apart: a readable picture that states none gives 无（按96）, which also covers JFIF unit 0,
    // where the densities are only an aspect ratio, while bytes that are no picture give an empty
    // cell.
    INSTANTIATE_TEST_SUITE_P(Formats, ResolutionSourceColumn,
        testing::Values(SourceCase { "jpeg_jfif_per_inch", [] { return jpegWithJfif(1, 300); }, "JFIF" },
            SourceCase { "jpeg_jfif_per_cm", [] { return jpegWithJfif(2, 118); }, "JFIF（厘米）" },
            SourceCase { "jpeg_jfif_aspect_only", [] { return jpegWithJfif(0, 1); }, "无（按96）" },
            SourceCase { "jpeg_exif_per_inch", [] { return jpegWithExif(2); }, "EXIF" },
            SourceCase { "jpeg_exif_per_cm", [] { return jpegWithExif(3); }, "EXIF（厘米）" },
            SourceCase { "png_phys", pngWithPhys, "PNG" },
            SourceCase { "png_without_phys", [] { return writePng({}); }, "无（按96）" },
            SourceCase { "tiff_per_inch",
                [] {
                    return tiffPicture({ .xResolution = 300.0F, .yResolution = 300.0F, .resolutionUnit = 2 });
                },
                "TIFF" },
            SourceCase { "tiff_per_cm",
                [] {
                    // TIFF unit 3 is the centimetre; 118 × 2.54 is 299.72 per inch.
                    return tiffPicture({ .xResolution = 118.0F, .yResolution = 118.0F, .resolutionUnit = 3 });
                },
                "TIFF（厘米）" },
            SourceCase { "psd_resolution_info",
                [] { return makePsd({ .hResFixed = 300U << 16, .vResFixed = 300U << 16 }); }, "PSD" },
            SourceCase { "bmp_pixels_per_metre",
                [] {
                    // BMP also counts per metre, so 11811 is 300 per inch again; the next case
                    // differs only in having 0 there.
                    return makeBmp({ 40, 20, 24, 0, 11811, 11811, 40 });
                },
                "BMP" },
            SourceCase { "bmp_without_resolution",
                [] {
                    return makeBmp({ 40, 20, 24, 0, 0, 0, 40 });
                },
                "无（按96）" },
            SourceCase { "gif_stores_none", [] { return gifPicture({}); }, "无（按96）" },
            SourceCase { "webp_exif",
                [] {
                    return webpPicture({ .exif = exifBlock({ .xResolution = R300, .yResolution = R300 }) });
                },
                "WebP" },
            SourceCase { "heif_exif_per_cm",
                [] {
                    return heifPicture({ .exif = exifBlock({ .xResolution = R118,
                                             .yResolution = R118,
                                             .resolutionUnit = 3,
                                             .withPrefix = false }) });
                },
                "HEIF（厘米）" },
            SourceCase { "not_a_picture", [] { return QByteArray("studio price list\n"); }, "" }),
        caseName<SourceCase>);

} // namespace
} // namespace cmcheck::test
