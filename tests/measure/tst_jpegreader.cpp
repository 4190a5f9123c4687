/*
 * Checks the EXIF reader and the JPEG probe. EXIF blocks go straight into readExif, first whole
 * and with chosen damage, then thousands of randomly damaged ones whose facts are compared with
 * those libexif finds in the same bytes. JPEG files are described by a JpegFixture, changed by
 * small helpers that nest, written out and probed, and the ProbeResult is compared as a whole. The
 * last tests cut files short, give them huge segments or garbage, and count bytes or reads, since
 * a right answer alone would not show how much was read.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "exifcases.h"
#include "jpegfixtures.h"
#include "measure/bytesource.h"
#include "measure/formats/exifreader.h"
#include "measure/pixelformat.h"
#include "probeprinter.h"

#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>

#include <gtest/gtest.h>
#include <libexif/exif-data.h>

namespace cmcheck {
namespace {

    using test::ExifFields;
    using test::ExifRational;
    using test::JpegColours;
    using test::JpegFixture;
    using test::JpegSegment;

    // ---- EXIF blocks read directly ----

    using test::ExifCase;

    class ExifBlock : public testing::TestWithParam<ExifCase> { };

    TEST_P(ExifBlock, readsIfd0ResolutionAndOrientation)
    {
        const ExifCase& c = GetParam();
        const ExifFacts facts = readExif(asBytes(test::exifBlock(c.fields)));
        EXPECT_EQ(facts.hasResolution, c.dpiX.has_value());
        // Both resolutions are compared only when the case has both; the flag above has already
        // been checked, so a missing resolution does not pass unseen.
        if (c.dpiX && c.dpiY) {
            EXPECT_EQ(facts.dpiX, *c.dpiX);
            EXPECT_EQ(facts.dpiY, *c.dpiY);
        }
        EXPECT_EQ(facts.orientation, c.orientation);
    }

    INSTANTIATE_TEST_SUITE_P(Shared, ExifBlock, testing::ValuesIn(test::exifCases()), caseName<ExifCase>);

    const ExifRational R300 { 300, 1 };

    // A damaged block with what may still be read from it. Orientation 0 means that none was
    // found.
    struct DamagedExifCase {
        std::string name;
        QByteArray block;
        bool hasResolution; // 300 dpi when true
        int orientation;
    };
    CMCHECK_PRINT_AS_NAME(DamagedExifCase)

    class DamagedExif : public testing::TestWithParam<DamagedExifCase> { };

    // Only IFD0 values that lie wholly inside the block are read.
    TEST_P(DamagedExif, readsNothingFromOutsideTheBlock)
    {
        const DamagedExifCase& c = GetParam();
        const ExifFacts facts = readExif(asBytes(c.block));
        EXPECT_EQ(facts.hasResolution, c.hasResolution);
        if (c.hasResolution) {
            EXPECT_EQ(facts.dpiX, 300.0);
            EXPECT_EQ(facts.dpiY, 300.0);
        }
        EXPECT_EQ(facts.orientation, c.orientation);
    }

    // Keeps the first length bytes. In a little-endian block with prefix, IFD0 starts at byte 14
    // and its first entry at 16, so a cut at 20 falls inside that entry.
    QByteArray cut(const QByteArray& bytes, qsizetype length) { return bytes.left(length); }

    QByteArray withIfdCount(QByteArray bytes, std::uint16_t count)
    {
        // IFD0 starts at offset 8 of the TIFF header, after the 6-byte prefix.
        bytes[14] = static_cast<char>(count & 0xFF);
        // The count is written low byte first, so this helper fits only little-endian blocks that
        // have the prefix.
        bytes[15] = static_cast<char>(count >> 8);
        return bytes;
    }

    // Overwrites the offset of IFD0, which lies 4 bytes into the TIFF header and so at byte 10
    // after the prefix. The bytes go in low first, as in withIfdCount.
    QByteArray withIfdOffset(QByteArray bytes, std::uint32_t offset)
    {
        for (int i = 0; i < 4; ++i)
            bytes[10 + i] = static_cast<char>(offset >> (8 * i));
        return bytes;
    }

    // The whole block from which the damaged ones are made: 300 dpi on both axes, unit 2 and
    // orientation 6.
    const QByteArray FULL = test::exifBlock({ R300, R300, 2, 6 });

    // Each field stands or falls by itself. Cutting 4 bytes off the end breaks a rational, so the
    // resolution goes, but the orientation sits in its entry and stays 6. A count of 0xFFFF does
    // not void the entries that are really there. The offset 0xFFFFFFF0 lies so near the 32-bit
    // limit that adding 16 to it in 32 bits would wrap to 0.
    INSTANTIATE_TEST_SUITE_P(Cases, DamagedExif,
        testing::Values(DamagedExifCase { "empty", {}, false, 0 },
            DamagedExifCase { "prefix_only", cut(FULL, 6), false, 0 },
            DamagedExifCase { "cut_inside_ifd", cut(FULL, 20), false, 0 },
            DamagedExifCase { "rationals_cut_off", cut(FULL, FULL.size() - 4), false, 6 },
            DamagedExifCase { "entry_count_beyond_the_block", withIfdCount(FULL, 0xFFFF), true, 6 },
            DamagedExifCase { "ifd_offset_beyond_the_block", withIfdOffset(FULL, 0xFFFFFFF0), false, 0 },
            DamagedExifCase {
                "bad_byte_order", QByteArray("Exif\0\0XX*\0\x08\0\0\0", 14) + FULL.mid(14), false, 0 },
            DamagedExifCase { "garbage", QByteArray(300, '\xA5'), false, 0 }),
        caseName<DamagedExifCase>);

    // What libexif itself reads from IFD0, the reader's rules before it read IFD0 by hand.
    ExifFacts libexifFacts(const QByteArray& block)
    {
        QByteArray input = block;
        // libexif expects the prefix, while readExif also takes blocks without it. Adding it here
        // lets both read the same TIFF data.
        if (!input.startsWith(QByteArray("Exif\0\0", 6)))
            input.prepend(QByteArray("Exif\0\0", 6));
        // An empty block or a bare prefix has no TIFF header to load, so the facts keep their
        // defaults.
        if (input.size() <= 6)
            return {};
        ExifData* data = exif_data_new();
        // Must come before loading: with this option, which is on by default, libexif corrects the
        // loaded entries to suit the specification, and the comparison would be with repaired
        // fields instead of stored ones.
        exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        exif_data_load_data(data, reinterpret_cast<const unsigned char*>(input.constData()),
            static_cast<unsigned int>(input.size()));
        // Known only after loading. Entry data stays in the byte order of the file, so the getters
        // below need it.
        const ExifByteOrder order = exif_data_get_byte_order(data);
        ExifContent* ifd0 = data->ifd[EXIF_IFD_0];
        // Gives a value only when the entry has the rational type and 8 bytes of data; a zero
        // denominator counts as a missing field, which also avoids the division.
        const auto rational = [&](ExifTag tag) -> std::optional<double> {
            const ExifEntry* e = exif_content_get_entry(ifd0, tag);
            if (e == nullptr || e->format != EXIF_FORMAT_RATIONAL || e->size < 8)
                return std::nullopt;
            // The leading colons pick libexif's type, because the plain name here means the
            // fixture type brought in by the using declaration.
            const ::ExifRational value = exif_get_rational(e->data, order);
            if (value.denominator == 0)
                return std::nullopt;
            return static_cast<double>(value.numerator) / static_cast<double>(value.denominator);
        };
        const auto shortValue = [&](ExifTag tag) -> std::optional<int> {
            const ExifEntry* e = exif_content_get_entry(ifd0, tag);
            if (e == nullptr || e->format != EXIF_FORMAT_SHORT || e->size < 2)
                return std::nullopt;
            return exif_get_short(e->data, order);
        };
        ExifFacts facts;
        const std::optional<double> x = rational(EXIF_TAG_X_RESOLUTION);
        const std::optional<double> y = rational(EXIF_TAG_Y_RESOLUTION);
        const std::optional<int> unit = shortValue(EXIF_TAG_RESOLUTION_UNIT);
        // Unit 3 is centimetres, so 118 per centimetre becomes 118 × 2.54 = 299.72 dpi. A missing
        // unit does not equal 3 and leaves the value as stored.
        const double scale = unit == 3 ? 2.54 : 1.0;
        // The resolution is taken for both axes or for neither. A zero on one axis or a result
        // that is not finite drops the other axis too.
        if (x && y && *x * scale > 0.0 && *y * scale > 0.0 && std::isfinite(*x * scale)
            && std::isfinite(*y * scale)) {
            facts.hasResolution = true;
            facts.dpiX = *x * scale;
            facts.dpiY = *y * scale;
            facts.centimetres = unit == 3;
        }
        facts.orientation = shortValue(EXIF_TAG_ORIENTATION).value_or(0);
        // Frees the entries and ifd0 as well, so the facts must hold plain numbers by now.
        exif_data_unref(data);
        return facts;
    }

    // Compares field by field, with exact equality for the doubles, so readExif has to reach its
    // values by arithmetic that rounds the same way. The text in what names the block when a
    // comparison fails.
    void expectSameFacts(const QByteArray& block, const std::string& what)
    {
        const ExifFacts expected = libexifFacts(block);
        const ExifFacts facts = readExif(asBytes(block));
        EXPECT_EQ(facts.hasResolution, expected.hasResolution) << what;
        EXPECT_EQ(facts.dpiX, expected.dpiX) << what;
        EXPECT_EQ(facts.dpiY, expected.dpiY) << what;
        EXPECT_EQ(facts.centimetres, expected.centimetres) << what;
        EXPECT_EQ(facts.orientation, expected.orientation) << what;
    }

    // Damaged blocks, made from whole ones by overwriting, cutting and repeating bytes with a
    // fixed seed, read as libexif reads them: the same fields kept and the same ones dropped.
    TEST(ExifBlock, readsDamagedBlocksAsLibexifDoes)
    {
        // The two resolutions differ, so a reader that mixed up the axes would be noticed, and
        // unit 3 brings the conversion from centimetres into play.
        const ExifFields base { R300, ExifRational { 118, 1 }, 3, 8 };
        struct Whole {
            QByteArray block;
            qsizetype ifd0 = 0; // where IFD0 starts in the block
            bool bigEndian = false;
        };
        // Eight blocks: two byte orders, with and without prefix, with and without thumbnail. The
        // index in a failure message can be worked back: 4 for big-endian plus 2 for the prefix
        // plus 1 for the thumbnail, so block 5 is big-endian, without prefix and with a thumbnail.
        std::vector<Whole> wholes;
        for (const bool bigEndian : { false, true }) {
            for (const bool withPrefix : { false, true }) {
                ExifFields fields = base;
                fields.bigEndian = bigEndian;
                fields.withPrefix = withPrefix;
                // The TIFF header takes 8 bytes, so IFD0 starts at 8 without the prefix and at 14
                // with it.
                const qsizetype ifd0 = (withPrefix ? 6 : 0) + 8;
                wholes.push_back({ test::exifBlock(fields), ifd0, bigEndian });
                fields.thumbnail = QByteArray(40, '\x11');
                wholes.push_back({ test::exifBlock(fields), ifd0, bigEndian });
            }
        }
        constexpr std::array<std::uint16_t, 4> TAGS { 0x0112, 0x011A, 0x011B, 0x0128 };
        std::minstd_rand random(20270104);
        for (std::size_t w = 0; w < wholes.size(); ++w) {
            const Whole& whole = wholes[w];
            // The undamaged block comes first: if the readers differ here, the damage below is not
            // the cause.
            expectSameFacts(whole.block, "whole " + std::to_string(w));
            for (int round = 0; round < 3000; ++round) {
                QByteArray block = whole.block;
                // One to four changes, so that some blocks have a single fault and others have
                // faults that act together.
                const int changes = 1 + static_cast<int>(random() % 4);
                for (int c = 0; c < changes; ++c) {
                    // Picks the kind of damage: 0 writes a value below 16, 1 writes 0xFF, 2 writes
                    // a random byte and 3 repeats a tag.
                    const auto kind = static_cast<std::uint32_t>(random() % 4);
                    if (kind == 3) {
                        // One of the four entries given the tag of another: a repeated field.
                        const qsizetype at = whole.ifd0 + 2 + 12 * static_cast<qsizetype>(random() % 4);
                        const std::uint16_t tag = TAGS[random() % TAGS.size()];
                        // The tag is written in the block's own byte order, or it would not be
                        // recognised: 0x011A goes in as 01 1A in a big-endian block and as 1A 01
                        // in a little-endian one.
                        block[at] = static_cast<char>(whole.bigEndian ? tag >> 8 : tag & 0xFF);
                        block[at + 1] = static_cast<char>(whole.bigEndian ? tag & 0xFF : tag >> 8);
                        continue;
                    }
                    const auto at
                        = static_cast<qsizetype>(random() % static_cast<std::uint32_t>(block.size()));
                    // Small values hit counts, types and offsets that still point inside.
                    block[at] = static_cast<char>(kind == 0 ? random() % 16 : kind == 1 ? 0xFF : random());
                }
                // About one block in four is also cut, to a length from 0 to one byte less than it
                // had. This comes after the changes, because they take a remainder by the block's
                // size, which a cut may make 0.
                if (random() % 4 == 0)
                    block.truncate(
                        static_cast<qsizetype>(random() % static_cast<std::uint32_t>(block.size())));
                expectSameFacts(block, "block " + std::to_string(w) + " round " + std::to_string(round));
                // Stops at the first block that differs; the thousands after it would only bury
                // the message.
                if (HasFailure())
                    return;
            }
        }
    }

    // libexif reads at most 64 KiB less two bytes of a block: a value lying past that is
    // dropped, one just inside is read.
    TEST(ExifBlock, readsOnlyWhatLibexifReadsOfALargeBlock)
    {
        const QByteArray whole = test::exifBlock({ R300, R300, 2, 6 });
        // Offsets count from the TIFF header, 6 bytes into the block. A rational at 0xFFF0 ends at
        // 0xFFF0 + 6 + 8 = 0xFFFE, exactly on the limit; one at 0xFFF4 straddles it and one at
        // 0xFFF8 starts on it.
        for (const std::uint32_t valuesAt : { 0xFFE0U, 0xFFF0U, 0xFFF4U, 0xFFF8U, 0x10000U }) {
            QByteArray block = whole;
            // Room for the farthest value, which ends at 0x10000 + 6 + 8 = 0x1000E. The bytes
            // between are zero, and the block itself never ends before the value does.
            block.resize(0x10100, '\0');
            // XResolution's value offset is the second IFD0 entry's last field (after the prefix).
            const qsizetype entry = 6 + 8 + 2 + 12;
            for (int i = 0; i < 4; ++i)
                block[entry + 8 + i] = static_cast<char>(valuesAt >> (8 * i));
            // Writes 72 / 72 in little-endian form, a resolution of 1. It differs from the 300
            // stored elsewhere in the block, so a value taken from the old place would show.
            for (int i = 0; i < 8; ++i)
                block[6 + static_cast<qsizetype>(valuesAt) + i] = static_cast<char>(i % 4 == 0 ? 72 : 0);
            expectSameFacts(block, "XResolution at " + std::to_string(valuesAt));
        }
    }

    // ---- JPEG files probed ----

    // Resolutions computed in double and returned as float, as the probe must report them.
    const float DPI_118_PER_CM = static_cast<float>(118 * 2.54);
    const float DPI_72009_THOUSANDTHS = static_cast<float>(72009.0 / 1000.0);

    // Unit 1 means dots per inch, 2 dots per centimetre, and 0 makes the two densities a mere
    // aspect ratio that gives no resolution.
    JpegFixture jfif(
        std::uint8_t unit, std::uint16_t x, std::uint16_t y, JpegColours colours = JpegColours::YCbCr)
    {
        JpegFixture fixture;
        fixture.colours = colours;
        fixture.jfifUnit = unit;
        fixture.xDensity = x;
        fixture.yDensity = y;
        return fixture;
    }

    // Takes the fixture by value and returns the changed copy, as do the helpers below, so calls
    // can be nested. The segment is added after those already present.
    JpegFixture withExif(JpegFixture fixture, const ExifFields& fields)
    {
        fixture.segments.push_back(test::exifSegment(fields));
        return fixture;
    }

    JpegFixture withoutJfif(JpegFixture fixture)
    {
        fixture.jfif = false;
        return fixture;
    }

    // Replaces the segments instead of adding to them, so an EXIF segment put in by withExif
    // before this call is lost.
    JpegFixture withSegments(JpegFixture fixture, std::vector<JpegSegment> segments)
    {
        fixture.segments = std::move(segments);
        return fixture;
    }

    // Has the same marker as an EXIF segment, so the reader has to tell them apart by how the
    // payload begins.
    const JpegSegment XMP { 0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41) };
    // The header is sound and points to an IFD0 that claims 0xFFFF entries, but only 40 bytes
    // follow, enough for three whole entries of filler.
    const JpegSegment DAMAGED_EXIF { 0xE1,
        QByteArray("Exif\0\0MM\0*\0\0\0\x08\xFF\xFF", 16) + QByteArray(40, '\xEE') };

    struct JpegCase {
        std::string name;
        JpegFixture fixture;
        ProbeResult expected;
    };
    CMCHECK_PRINT_AS_NAME(JpegCase)

    class JpegFile : public testing::TestWithParam<JpegCase> { };

    TEST_P(JpegFile, reportsSizeResolutionAndFormat)
    {
        EXPECT_EQ(probeBytes(test::writeJpeg(GetParam().fixture)), GetParam().expected);
    }

    constexpr auto RGB = PixelFormat::RGB_24BPP;

    // The order of sources is JFIF, then EXIF, then 96. JFIF counts only with a real unit and two
    // densities that are not zero, so a zero on one axis sends both to the next source. Unequal
    // axes are converted one by one: 100 and 50 per centimetre give 254 and 127 dpi.
    INSTANTIATE_TEST_SUITE_P(Resolution, JpegFile,
        testing::Values(JpegCase { "jfif_dots_per_inch", jfif(1, 300, 300), probed(40, 20, 300, 300, RGB) },
            JpegCase { "gray_jfif_dots_per_cm", jfif(2, 118, 118, JpegColours::Gray),
                probed(40, 20, DPI_118_PER_CM, DPI_118_PER_CM, PixelFormat::INDEXED_8BPP) },
            JpegCase { "jfif_dots_per_cm_unequal", jfif(2, 100, 50), probed(40, 20, 254, 127, RGB) },
            JpegCase { "jfif_aspect_only_gives_96", jfif(0, 300, 300), probed(40, 20, 96, 96, RGB) },
            JpegCase { "jfif_zero_density_gives_96", jfif(1, 0, 300), probed(40, 20, 96, 96, RGB) },
            JpegCase { "no_jfif_exif_dots_per_inch",
                withoutJfif(withExif(jfif(1, 1, 1), { R300, R300, 2, {} })), probed(40, 20, 300, 300, RGB) },
            JpegCase { "jfif_wins_over_exif", withExif(jfif(1, 72, 72), { R300, R300, 2, {} }),
                probed(40, 20, 72, 72, RGB) },
            JpegCase { "jfif_aspect_only_falls_to_exif_cm",
                withExif(jfif(0, 1, 1), { ExifRational { 118, 1 }, ExifRational { 118, 1 }, 3, {} }),
                probed(40, 20, DPI_118_PER_CM, DPI_118_PER_CM, RGB) },
            JpegCase { "jfif_zero_density_falls_to_exif", withExif(jfif(1, 0, 0), { R300, R300, 2, {} }),
                probed(40, 20, 300, 300, RGB) },
            JpegCase { "exif_without_unit_as_stored",
                withoutJfif(withExif(
                    jfif(0, 1, 1), { ExifRational { 72009, 1000 }, ExifRational { 72009, 1000 }, {}, {} })),
                probed(40, 20, DPI_72009_THOUSANDTHS, DPI_72009_THOUSANDTHS, RGB) },
            JpegCase { "exif_zero_resolution_gives_96",
                withoutJfif(withExif(jfif(0, 1, 1), { ExifRational { 0, 1 }, R300, 2, {} })),
                probed(40, 20, 96, 96, RGB) },
            JpegCase { "nothing_stored_gives_96", withoutJfif(jfif(0, 1, 1)), probed(40, 20, 96, 96, RGB) },
            JpegCase { "exif_after_an_xmp_segment",
                withSegments(jfif(0, 1, 1), { XMP, test::exifSegment({ R300, R300, 2, {} }) }),
                probed(40, 20, 300, 300, RGB) },
            JpegCase { "first_exif_segment_counts",
                withSegments(jfif(0, 1, 1),
                    { test::exifSegment({ R300, R300, 2, {} }),
                        test::exifSegment({ ExifRational { 72, 1 }, ExifRational { 72, 1 }, 2, 6 }) }),
                probed(40, 20, 300, 300, RGB) },
            JpegCase { "damaged_exif_falls_back_to_96",
                withSegments(withoutJfif(jfif(0, 1, 1)), { DAMAGED_EXIF }), probed(40, 20, 96, 96, RGB) }),
        caseName<JpegCase>);

    // Orientations 5, 6 and 8 swap the resolutions together with the sides: 40 × 20 at 300 by 150
    // dpi becomes 20 × 40 at 150 by 300. This holds for a resolution from JFIF as well as for one
    // from EXIF, while 3 turns the picture upside down and leaves both as they are.
    INSTANTIATE_TEST_SUITE_P(Orientation, JpegFile,
        testing::Values(JpegCase { "six_swaps_size_and_jfif_resolution",
                            withExif(jfif(1, 300, 150), { {}, {}, {}, 6 }), probed(20, 40, 150, 300, RGB) },
            JpegCase { "eight_swaps_size_and_exif_resolution",
                withoutJfif(withExif(jfif(0, 1, 1), { R300, ExifRational { 150, 1 }, 2, 8, true })),
                probed(20, 40, 150, 300, RGB) },
            JpegCase {
                "five_swaps", withExif(jfif(1, 300, 150), { {}, {}, {}, 5 }), probed(20, 40, 150, 300, RGB) },
            JpegCase { "three_keeps", withExif(jfif(1, 300, 150), { {}, {}, {}, 3 }),
                probed(40, 20, 300, 150, RGB) },
            JpegCase { "six_in_damaged_exif_is_not_seen", withSegments(jfif(1, 300, 150), { DAMAGED_EXIF }),
                probed(40, 20, 300, 150, RGB) }),
        caseName<JpegCase>);

    // The number of components decides the format: one gives the indexed 8-bit format and four
    // give CMYK, also when they are stored as YCCK.
    INSTANTIATE_TEST_SUITE_P(PixelFormat, JpegFile,
        testing::Values(JpegCase { "one_component", jfif(1, 72, 72, JpegColours::Gray),
                            probed(40, 20, 72, 72, PixelFormat::INDEXED_8BPP) },
            JpegCase { "three_components", jfif(1, 72, 72, JpegColours::YCbCr), probed(40, 20, 72, 72, RGB) },
            JpegCase { "four_components_cmyk", jfif(1, 72, 72, JpegColours::Cmyk),
                probed(40, 20, 72, 72, PixelFormat::CMYK_32BPP) },
            JpegCase { "four_components_ycck", jfif(1, 72, 72, JpegColours::Ycck),
                probed(40, 20, 72, 72, PixelFormat::CMYK_32BPP) }),
        caseName<JpegCase>);

    // ---- Cut, padded and hostile files ----

    qsizetype markerOffset(const QByteArray& bytes, char marker)
    {
        // Finds the first such byte pair anywhere, not only at the start of a segment, so payloads
        // placed before the marker must not contain it. A missing marker gives -1 and a failed
        // expectation, but the caller goes on.
        const qsizetype at = bytes.indexOf(QByteArray(1, '\xFF').append(marker));
        EXPECT_GT(at, 0) << "marker not in the fixture";
        return at;
    }

    // Noise makes the scan data long, which the tests need to cut inside it or to make a file of
    // more than a megabyte.
    JpegFixture noisy(JpegFixture fixture, int width, int height)
    {
        fixture.width = width;
        fixture.height = height;
        fixture.noise = true;
        return fixture;
    }

    TEST(JpegCut, insideTheScanDataStillReportsTheHeader)
    {
        const QByteArray whole
            = test::writeJpeg(noisy(withExif(jfif(1, 300, 150), { {}, {}, {}, 6 }), 64, 48));
        const qsizetype cut = markerOffset(whole, '\xDA') + 100;
        // Makes sure that the cut really leaves out scan data, at least a hundred bytes of it.
        ASSERT_LT(cut, whole.size() - 100);
        EXPECT_EQ(probeBytes(whole.left(cut)), probed(48, 64, 150, 300, RGB));
    }

    struct CutCase {
        std::string name;
        char marker; // the cut falls a few bytes after this marker
    };
    CMCHECK_PRINT_AS_NAME(CutCase)

    class JpegCutInHeader : public testing::TestWithParam<CutCase> { };

    TEST_P(JpegCutInHeader, isNotAPicture)
    {
        const QByteArray whole = test::writeJpeg(withExif(jfif(1, 300, 300), { R300, R300, 2, 6 }));
        // Six bytes cover the marker, the segment length and two bytes of content. Even when the
        // EXIF segment before the cut is whole, nothing of it may be reported without a frame
        // header.
        EXPECT_EQ(probeBytes(whole.left(markerOffset(whole, GetParam().marker) + 6)), ProbeResult {});
    }

    INSTANTIATE_TEST_SUITE_P(Cases, JpegCutInHeader,
        testing::Values(CutCase { "inside_the_exif_segment", '\xE1' },
            CutCase { "inside_the_quantisation_tables", '\xDB' },
            CutCase { "inside_the_frame_header", '\xC0' }),
        caseName<CutCase>);

    TEST(JpegLargeHeader, skipsSegmentsWithoutReadingThem)
    {
        // An ICC-sized APP2 puts the frame header about 60 KB in; megabytes of scan data follow.
        JpegFixture fixture = noisy(jfif(1, 300, 300), 1600, 1200);
        fixture.segments
            = { test::exifSegment({ R300, R300, 2, {} }), JpegSegment { 0xE2, QByteArray(60000, 'i') } };
        const QByteArray bytes = test::writeJpeg(fixture);
        ASSERT_GT(markerOffset(bytes, '\xC0'), 60000);
        ASSERT_GT(bytes.size(), 1'000'000);

        MemoryByteSource source(asBytes(bytes));
        EXPECT_EQ(probeSource(source), probed(1600, 1200, 300, 300, RGB));
        // The skipped segment alone holds 60000 bytes, so a count below that shows it was not read
        // through.
        EXPECT_LT(source.bytesRead(), 60000) << "the APP2 segment was read, not skipped";
    }

    // A camera's header as it lies in a file: EXIF with a thumbnail past the first block read,
    // Photoshop's and XMP's segments, then the frame. The EXIF fields come from the block read
    // at the start, the rest costs one read where each segment stepped over ends.
    TEST(JpegLargeHeader, inAFileCostsAReadWhereASkippedPartEnds)
    {
        // Without JFIF the resolution has to come from EXIF, so the probe cannot pass without
        // reading that segment.
        JpegFixture fixture = withoutJfif(jfif(1, 1, 1));
        ExifFields exif { R300, R300, 2, 6 };
        exif.thumbnail = QByteArray(30000, '\x55');
        fixture.segments = { test::exifSegment(exif), JpegSegment { 0xED, QByteArray(900, 'p') },
            JpegSegment { 0xE1, XMP.payload + QByteArray(59000, ' ') } };
        const QByteArray bytes = test::writeJpeg(fixture);
        // The thumbnail must push the next marker past the first block, or stepping over EXIF
        // would cost no further read and the count below would change.
        ASSERT_GT(markerOffset(bytes, '\xED'), static_cast<qsizetype>(FileByteSource::READ_AHEAD));
        ASSERT_GT(markerOffset(bytes, '\xC0'), 90000);
        QTemporaryDir dir;
        FileByteSource file(test::writeFixture(dir.path(), "camera.jpg", bytes));
        MemoryByteSource memory(asBytes(bytes));

        // The probe from memory is checked against fixed values first and then serves as the
        // measure for the probe from the file, so a difference points to the file source.
        const ProbeResult expected = probeSource(memory);
        EXPECT_EQ(expected, probed(20, 40, 300, 300, RGB)); // turned by the EXIF orientation
        EXPECT_EQ(probeSource(file), expected);
        // One read at the start, one where the EXIF segment ends and one where the XMP segment
        // ends. The segment of 900 bytes between them is short enough to be crossed without a read
        // of its own.
        EXPECT_EQ(file.fileReads(), 3);
    }

    TEST(JpegHostile, fillBytesAfterTheStartAreGivenUpBeforeTheEnd)
    {
        QByteArray bytes(40 * 1024 * 1024, '\0');
        bytes[0] = '\xFF';
        bytes[1] = '\xD8';
        bytes[2] = '\xFF';
        MemoryByteSource source(asBytes(bytes));
        EXPECT_EQ(probeSource(source), ProbeResult {});
        // The empty result alone would not tell giving up early from a search through all 40 MiB,
        // so the farthest offset read is checked too.
        EXPECT_LT(source.highestOffsetRead(), bytes.size());
    }

    class JpegGarbage : public testing::TestWithParam<unsigned> { };

    TEST_P(JpegGarbage, afterTheSignatureIsNotAPicture)
    {
        // The parameter is the seed. The standard fixes the sequence of mt19937, so a failing case
        // gives the same bytes on each run and platform.
        std::mt19937 random(GetParam());
        QByteArray bytes("\xFF\xD8\xFF", 3);
        for (int i = 0; i < 4096; ++i)
            bytes.append(static_cast<char>(random() & 0xFF));
        EXPECT_EQ(probeBytes(bytes), ProbeResult {});
    }

    // The seed becomes the test's name, so a failure tells which one to run again.
    INSTANTIATE_TEST_SUITE_P(
        Seeds, JpegGarbage, testing::Values(1U, 2U, 3U, 4U, 5U), testing::PrintToStringParamName());

} // namespace
} // namespace cmcheck
