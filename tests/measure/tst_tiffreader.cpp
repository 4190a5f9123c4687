/*
 * Checks the TIFF reader on its own: size, resolution, pixel format, orientation, bytes read and
 * behaviour on damaged input. Two kinds of input are used. Files built field by field give control
 * over the exact rationals, counts and offsets, including ones that are wrong, and files written
 * through libtiff show that ordinary output is understood. Tests that care about cost create a
 * MemoryByteSource themselves, because they need its bytesRead() after the call; the others go
 * through readBytes.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "measure/bytesource.h"
#include "measure/formats/formatreader.h"
#include "probeprinter.h"
#include "tifffixtures.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    constexpr auto readBytes = &readWith<readTiff>;

    // A 40 x 20 image whose directory carries `extra` after the image fields, in tag order.
    QByteArray handMadeImage(HandMadeTiff layout, std::uint16_t photometric, std::uint16_t bits,
        std::uint16_t samples, const std::vector<TiffField>& extra)
    {
        // Multiplies before dividing, so depths below 8 bits are not lost: one sample of 1 bit
        // gives 40 * 20 / 8 = 100 bytes, 8-bit RGB gives 2400. The layout is a copy, so the shared
        // constants passed in stay unchanged.
        layout.pixelBytes = 40 * 20 * samples * bits / 8;
        layout.fields = imageFields(40, 20, photometric, bits, samples, handMadePixelOffset(layout));
        // Appended without sorting. TIFF wants ascending tags, which holds for the resolution
        // fields (282, 283, 296) because the last image field, the strip byte counts, is 279. An
        // extra field with a lower tag would break the order.
        layout.fields.insert(layout.fields.end(), extra.begin(), extra.end());
        return handMadeTiff(layout);
    }

    // ---- resolution, from rationals chosen byte by byte ----

    struct ResolutionCase {
        std::string name;
        // Gives only byte order and classic or BigTIFF form; handMadeImage fills in the fields and
        // the pixel size.
        HandMadeTiff layout;
        std::vector<TiffField> resolutionFields;
        // The nearest float to the value worked out in double: 118 per cm is 118 * 2.54 = 299.72,
        // and 3937 / 100 per cm is 39.37 * 2.54 = 99.9998, not a rounded 100.
        float dpiX;
        float dpiY;
    };

    CMCHECK_PRINT_AS_NAME(ResolutionCase)

    class TiffResolution : public testing::TestWithParam<ResolutionCase> { };

    TEST_P(TiffResolution, ComputedInDoubleFromTheStoredRationals)
    {
        const ResolutionCase& c = GetParam();
        const ProbeResult r = readBytes(handMadeImage(c.layout, Photometric::RGB, 8, 3, c.resolutionFields));
        // Stops here on failure, since the fields of a failed result would only add misleading
        // messages.
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.widthPx, 40);
        EXPECT_EQ(r.heightPx, 20);
        // Exact float comparison on purpose: a tolerance would hide a stored 72.009 that was
        // rounded to 72.01 or to 72 on the way.
        EXPECT_EQ(r.dpiX, c.dpiX);
        EXPECT_EQ(r.dpiY, c.dpiY);
    }

    const HandMadeTiff INTEL { .bigEndian = false, .bigTiff = false };
    const HandMadeTiff MOTOROLA { .bigEndian = true, .bigTiff = false };
    const HandMadeTiff INTEL_BIGTIFF { .bigEndian = false, .bigTiff = true };
    const HandMadeTiff MOTOROLA_BIGTIFF { .bigEndian = true, .bigTiff = true };

    // Numerator and denominator are stored as given, so xRes(72009, 1000) means 72.009 and a
    // denominator of 0 can be written for the failure cases.
    TiffField xRes(std::uint32_t n, std::uint32_t d) { return rationalField(TiffTag::X_RESOLUTION, n, d); }
    TiffField yRes(std::uint32_t n, std::uint32_t d) { return rationalField(TiffTag::Y_RESOLUTION, n, d); }
    TiffField unit(std::uint16_t u) { return shortField(TiffTag::RESOLUTION_UNIT, u); }

    // Three rules are covered. Inch, no unit and a missing unit tag all take the number as stored;
    // only centimetres are multiplied by 2.54. If either axis is zero, has a zero denominator or
    // is missing, both become 96, even when the other axis holds a good 300.
    INSTANTIATE_TEST_SUITE_P(Rules, TiffResolution,
        testing::Values(
            ResolutionCase { "fraction_per_inch_is_not_rounded", INTEL,
                { xRes(72009, 1000), yRes(72009, 1000), unit(UNIT_INCH) }, 72.0090027F, 72.0090027F },
            ResolutionCase { "per_cm_times_2_54_big_endian", MOTOROLA,
                { xRes(118, 1), yRes(118, 1), unit(UNIT_CM) }, 299.72F, 299.72F },
            ResolutionCase { "per_cm_fraction_is_scaled_in_double", INTEL,
                { xRes(3937, 100), yRes(3937, 100), unit(UNIT_CM) }, 99.9998016F, 99.9998016F },
            ResolutionCase {
                "axes_differ", INTEL, { xRes(300, 1), yRes(150, 1), unit(UNIT_INCH) }, 300.0F, 150.0F },
            ResolutionCase { "no_unit_tag_means_as_stored", INTEL, { xRes(72009, 1000), yRes(72009, 1000) },
                72.0090027F, 72.0090027F },
            ResolutionCase { "unit_none_means_as_stored", MOTOROLA,
                { xRes(300, 1), yRes(300, 1), unit(UNIT_NONE) }, 300.0F, 300.0F },
            ResolutionCase { "bigtiff_fraction_per_inch", INTEL_BIGTIFF,
                { xRes(72009, 1000), yRes(72009, 1000), unit(UNIT_INCH) }, 72.0090027F, 72.0090027F },
            ResolutionCase { "bigtiff_big_endian_per_cm", MOTOROLA_BIGTIFF,
                { xRes(118, 1), yRes(118, 1), unit(UNIT_CM) }, 299.72F, 299.72F },
            ResolutionCase { "no_resolution_gives_96", INTEL, {}, 96.0F, 96.0F },
            ResolutionCase { "zero_x_gives_96_on_both", INTEL, { xRes(0, 1), yRes(300, 1) }, 96.0F, 96.0F },
            ResolutionCase {
                "zero_denominator_gives_96", MOTOROLA, { xRes(300, 0), yRes(300, 0) }, 96.0F, 96.0F },
            ResolutionCase { "missing_y_gives_96", INTEL, { xRes(300, 1), unit(UNIT_INCH) }, 96.0F, 96.0F }),
        caseName<ResolutionCase>);

    // ---- the worked rows ----

    TEST(TiffWorkedRows, Rgb8With72009Over1000PerInch)
    {
        const ProbeResult r = readBytes(handMadeImage(
            INTEL, Photometric::RGB, 8, 3, { xRes(72009, 1000), yRes(72009, 1000), unit(UNIT_INCH) }));
        // Compares the complete result, pixel format included. 137224 is the same code that the
        // format table below expects for 8-bit RGB.
        EXPECT_EQ(r, probed(40, 20, 72.0090027F, 72.0090027F, 137224));
    }

    TEST(TiffWorkedRows, Gray8With118PerCm)
    {
        const ProbeResult r = readBytes(handMadeImage(
            INTEL, Photometric::MIN_IS_BLACK, 8, 1, { xRes(118, 1), yRes(118, 1), unit(UNIT_CM) }));
        EXPECT_EQ(r, probed(40, 20, 299.72F, 299.72F, 198659));
    }

    TEST(TiffWorkedRows, Cmyk8WithoutResolution)
    {
        const ProbeResult r = readBytes(tiffPicture({ .width = 40,
            .height = 20,
            .photometric = Photometric::SEPARATED,
            .samplesPerPixel = 4,
            .bitsPerSample = 8 }));
        // The picture sets no resolution, so 96 on both axes is the fallback and not a stored
        // value.
        EXPECT_EQ(r, probed(40, 20, 96.0F, 96.0F, 8207));
    }

    // ---- pixel formats, from files libtiff writes ----

    struct FormatCase {
        std::string name;
        TiffPicture picture;
        // Written as a plain number in the table, so a changed constant on the reader's side makes
        // these tests fail instead of moving along with them.
        std::int32_t code;
    };

    CMCHECK_PRINT_AS_NAME(FormatCase)

    class TiffPixelFormat : public testing::TestWithParam<FormatCase> { };

    TEST_P(TiffPixelFormat, FollowsTheLayout)
    {
        const FormatCase& c = GetParam();
        const ProbeResult r = readBytes(tiffPicture(c.picture));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.widthPx, static_cast<std::int32_t>(c.picture.width));
        EXPECT_EQ(r.heightPx, static_cast<std::int32_t>(c.picture.height));
        EXPECT_EQ(r.pixelFormat, c.code);
    }

    TiffPicture layout(
        std::uint16_t photometric, std::uint16_t samples, std::uint16_t bits, std::uint16_t alpha = 0)
    {
        // A width of 7 leaves rows that do not fill whole bytes at low depths: 7 pixels of 1 bit
        // take 7 bits, and 7 RGB pixels of 4 bits take 84. The samples argument already includes
        // alpha, so RGBA is 4 samples with 1 of them alpha.
        return { .width = 7,
            .height = 5,
            .photometric = photometric,
            .samplesPerPixel = samples,
            .bitsPerSample = bits,
            .alphaSamples = alpha };
    }

    // Depth and alpha do not map one to one. RGB of 1, 4 and 8 bits shares one code, and 16-bit
    // RGB has the same code with and without alpha. Gray of 16 bits and gray with alpha both get
    // the code of 8-bit RGBA. Palette images follow their depth of 1, 4 or 8 bits.
    INSTANTIATE_TEST_SUITE_P(Rows, TiffPixelFormat,
        testing::Values(FormatCase { "rgb_1_bit", layout(Photometric::RGB, 3, 1), 137224 },
            FormatCase { "rgb_4_bit", layout(Photometric::RGB, 3, 4), 137224 },
            FormatCase { "rgb_8_bit", layout(Photometric::RGB, 3, 8), 137224 },
            FormatCase { "rgb_16_bit", layout(Photometric::RGB, 3, 16), 1060876 },
            FormatCase { "rgba_8_bit", layout(Photometric::RGB, 4, 8, 1), 2498570 },
            FormatCase { "rgba_16_bit", layout(Photometric::RGB, 4, 16, 1), 1060876 },
            FormatCase { "bilevel_min_is_white", layout(Photometric::MIN_IS_WHITE, 1, 1), 196865 },
            FormatCase { "gray_1_bit", layout(Photometric::MIN_IS_BLACK, 1, 1), 196865 },
            FormatCase { "gray_8_bit", layout(Photometric::MIN_IS_BLACK, 1, 8), 198659 },
            FormatCase { "gray_16_bit", layout(Photometric::MIN_IS_BLACK, 1, 16), 2498570 },
            FormatCase { "palette_1_bit", layout(Photometric::PALETTE, 1, 1), 196865 },
            FormatCase { "palette_4_bit", layout(Photometric::PALETTE, 1, 4), 197634 },
            FormatCase { "palette_8_bit", layout(Photometric::PALETTE, 1, 8), 198659 },
            FormatCase { "cmyk_8_bit", layout(Photometric::SEPARATED, 4, 8), 8207 },
            FormatCase { "cmyk_16_bit", layout(Photometric::SEPARATED, 4, 16), 1060876 },
            FormatCase { "gray_with_alpha", layout(Photometric::MIN_IS_BLACK, 2, 8, 1), 2498570 },
            FormatCase { "big_endian_bigtiff_rgb",
                TiffPicture { .width = 9, .height = 2, .bigTiff = true, .bigEndian = true }, 137224 }),
        caseName<FormatCase>);

    // ---- orientation ----

    struct OrientationCase {
        std::string name;
        std::uint16_t orientation;
        bool turned;
    };

    CMCHECK_PRINT_AS_NAME(OrientationCase)

    class TiffOrientation : public testing::TestWithParam<OrientationCase> { };

    TEST_P(TiffOrientation, QuarterTurnsSwapSizeAndResolution)
    {
        const OrientationCase& c = GetParam();
        // Width and height differ, and so do the two resolutions, so a reader that swaps only one
        // of the pairs is caught: 40 x 20 at 300 by 150 must become 20 x 40 at 150 by 300.
        const ProbeResult r = readBytes(tiffPicture({ .width = 40,
            .height = 20,
            .xResolution = 300.0F,
            .yResolution = 150.0F,
            .resolutionUnit = UNIT_INCH,
            .orientation = c.orientation }));
        ASSERT_TRUE(r.ok);
        if (c.turned) {
            EXPECT_EQ(r, probed(20, 40, 150.0F, 300.0F, 137224));
        } else {
            EXPECT_EQ(r, probed(40, 20, 300.0F, 150.0F, 137224));
        }
    }

    INSTANTIATE_TEST_SUITE_P(Tag, TiffOrientation,
        testing::Values(OrientationCase { "top_left_as_stored", 1, false },
            OrientationCase { "upside_down_as_stored", 3, false },
            OrientationCase { "right_top_turns", 6, true }, OrientationCase { "left_bottom_turns", 8, true }),
        caseName<OrientationCase>);

    // ---- only the header and the first directory are read ----

    TEST(TiffHeaderOnly, DirectoryAfterMegabytesOfPixelsIsReadWithoutThem)
    {
        // libtiff writes the directory after the strip, as most writers do.
        const QByteArray bytes = tiffPicture({ .width = 1024,
            .height = 1024,
            .xResolution = 300.0F,
            .yResolution = 300.0F,
            .resolutionUnit = UNIT_INCH });
        MemoryByteSource source(asBytes(bytes));
        const ProbeResult r = readTiff(source);
        EXPECT_EQ(r, probed(1024, 1024, 300.0F, 300.0F, 137224));
        // The image has more than a million pixels, so staying below 16 KiB shows that the reader
        // jumps to the directory instead of reading through the strip.
        EXPECT_LT(source.bytesRead(), 16 * 1024);
    }

    TEST(TiffHeaderOnly, HugeStripTablesAreNotLoaded)
    {
        // 100 million one-row strips: the offset and count tables claim 400 MB each.
        HandMadeTiff tiff;
        tiff.fields = imageFields(1, 100'000'000, Photometric::MIN_IS_BLACK, 8, 1, 8);
        // These indices depend on the order in which imageFields lists its tags. Each entry is
        // replaced by one with the same tag, so the directory stays sorted; if that list changes,
        // the indices must change too.
        tiff.fields[4] = { TiffTag::STRIP_OFFSETS, TiffType::LONG, { 8, 8 }, 100'000'000 };
        tiff.fields[6] = longField(TiffTag::ROWS_PER_STRIP, 1);
        // Two values are written while the count claims 100 million. At 4 bytes each that is the
        // 400 MB a reader would try to load if it trusted the count.
        tiff.fields[7] = { TiffTag::STRIP_BYTE_COUNTS, TiffType::LONG, { 1, 1 }, 100'000'000 };
        const QByteArray bytes = handMadeTiff(tiff);
        MemoryByteSource source(asBytes(bytes));
        const ProbeResult r = readTiff(source);
        // The height of 100 million rows is itself valid and must be reported; only the tables
        // behind it are left alone.
        EXPECT_EQ(r, probed(1, 100'000'000, 96.0F, 96.0F, 198659));
        EXPECT_LT(source.bytesRead(), 4096);
    }

    // ---- damaged and hostile files ----

    struct DamagedCase {
        std::string name;
        QByteArray bytes;
        // True where the size can still be read. Damage to the resolution or a looping directory
        // chain does not turn the file into a failure.
        bool ok;
    };

    CMCHECK_PRINT_AS_NAME(DamagedCase)

    class TiffDamaged : public testing::TestWithParam<DamagedCase> { };

    TEST_P(TiffDamaged, NeverCrashesAndFailsWhenTheSizeIsUnknown)
    {
        const DamagedCase& c = GetParam();
        MemoryByteSource source(asBytes(c.bytes));
        const ProbeResult r = readTiff(source);
        EXPECT_EQ(r.ok, c.ok);
        // A bound relative to the file's own length. Following a directory chain that loops, or a
        // claimed count, would exceed it, so this also catches endless rereading.
        EXPECT_LE(source.bytesRead(), 4 * c.bytes.size());
    }

    QByteArray withFields(std::vector<TiffField> fields, std::uint64_t nextDirectory = 0)
    {
        HandMadeTiff tiff;
        tiff.fields = std::move(fields);
        // 0 ends the chain of directories. The looping case passes 8, the position right after the
        // classic header, where the first directory starts.
        tiff.nextDirectory = nextDirectory;
        return handMadeTiff(tiff);
    }

    QByteArray withExtraField(const TiffField& field)
    {
        std::vector<TiffField> fields = imageFields(4, 4, Photometric::MIN_IS_BLACK, 8, 1, 8);
        // Goes last, so the tag has to be higher than those of the image fields to keep the
        // directory sorted.
        fields.push_back(field);
        return withFields(fields);
    }

    QByteArray withoutField(std::uint16_t tag)
    {
        std::vector<TiffField> fields = imageFields(4, 4, Photometric::MIN_IS_BLACK, 8, 1, 8);
        // A tag that is not among the image fields removes nothing, and the file would then be a
        // good one.
        std::erase_if(fields, [tag](const TiffField& f) { return f.tag == tag; });
        return withFields(fields);
    }

    // The numbers are picked to strain offset arithmetic. The BigTIFF offset is
    // 0x7FFFFFFFFFFFFFF0, where adding 16 overflows a signed 64-bit value. 65535 entries of 12
    // bytes would need 786420 bytes, but 36 follow. A cut at 20 leaves the header, the entry count
    // and 10 bytes of the first entry. The resolution count of 0x10000000 claims 2 GiB of
    // rationals.
    INSTANTIATE_TEST_SUITE_P(Files, TiffDamaged,
        testing::Values(DamagedCase { "header_cut_short", QByteArray("II*", 3), false },
            DamagedCase { "header_without_directory", ByteBuilder().ascii("II*").u8(0).data(), false },
            DamagedCase { "directory_offset_past_the_end",
                ByteBuilder().ascii("MM").be16(42).be32(0x7FFFFFF0).data(), false },
            DamagedCase { "bigtiff_directory_offset_past_the_end",
                ByteBuilder().ascii("II").le16(43).le16(8).le16(0).le32(0xFFFFFFF0).le32(0x7FFFFFFF).data(),
                false },
            DamagedCase { "directory_claims_65535_entries",
                ByteBuilder().ascii("II*").u8(0).le32(8).le16(0xFFFF).zeros(36).data(), false },
            DamagedCase { "directory_cut_inside_an_entry",
                withFields(imageFields(4, 4, Photometric::MIN_IS_BLACK, 8, 1, 8)).left(20), false },
            DamagedCase {
                "width_zero", withFields(imageFields(0, 4, Photometric::MIN_IS_BLACK, 8, 1, 8)), false },
            DamagedCase { "no_image_length", withoutField(TiffTag::IMAGE_LENGTH), false },
            DamagedCase { "next_directory_loops_to_itself",
                withFields(imageFields(4, 4, Photometric::MIN_IS_BLACK, 8, 1, 8), 8), true },
            DamagedCase { "resolution_tag_claims_a_huge_count",
                withExtraField({ TiffTag::X_RESOLUTION, TiffType::RATIONAL, { 1, 1 }, 0x10000000 }), true }),
        caseName<DamagedCase>);

    TEST(TiffDamaged, ResolutionValuePastTheEndFallsBackTo96)
    {
        std::vector<TiffField> fields = imageFields(4, 4, Photometric::MIN_IS_BLACK, 8, 1, 8);
        fields.push_back(xRes(300, 1));
        fields.push_back(yRes(300, 1));
        QByteArray bytes = withFields(fields);
        // Each rational takes 4 + 4 bytes. The directory stays whole, but its two resolution
        // entries now point past the end, so the size and format survive while both axes fall
        // back.
        bytes.chop(16); // both rationals live at the end of the file
        const ProbeResult r = readBytes(bytes);
        EXPECT_EQ(r, probed(4, 4, 96.0F, 96.0F, 198659));
    }

    // ---- signature ----

    struct SniffCase {
        std::string name;
        QByteArray head;
        bool matches;
    };

    CMCHECK_PRINT_AS_NAME(SniffCase)

    class TiffSniff : public testing::TestWithParam<SniffCase> { };

    TEST_P(TiffSniff, RecognisesBothByteOrdersAndBigTiff)
    {
        // Tests the signature check alone, without reading a directory, so four bytes of input are
        // enough.
        EXPECT_EQ(isTiff(asBytes(GetParam().head)), GetParam().matches);
    }

    // The length is passed explicitly because the signatures contain a zero byte, at which a plain
    // literal would end. The number after the byte-order mark is 42 ('*') or 43 ('+') for BigTIFF
    // and must be stored in the announced order: "II" has it first, "MM" has the zero first. Three
    // bytes are refused even though they begin correctly.
    INSTANTIATE_TEST_SUITE_P(Heads, TiffSniff,
        testing::Values(SniffCase { "intel_classic", QByteArray("II*\0", 4), true },
            SniffCase { "motorola_classic", QByteArray("MM\0*", 4), true },
            SniffCase { "intel_bigtiff", QByteArray("II+\0", 4), true },
            SniffCase { "motorola_bigtiff", QByteArray("MM\0+", 4), true },
            SniffCase { "mixed_byte_order", QByteArray("IM*\0", 4), false },
            SniffCase { "motorola_with_intel_number", QByteArray("MM*\0", 4), false },
            SniffCase { "too_short", QByteArray("II*", 3), false }),
        caseName<SniffCase>);

} // namespace
} // namespace cmcheck::test
