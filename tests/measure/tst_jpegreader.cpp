#include "jpegfixtures.h"
#include "measure/formats/exifreader.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    using test::ExifFields;
    using test::ExifRational;

    std::span<const std::uint8_t> asBytes(const QByteArray& bytes)
    {
        return { reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size()) };
    }

    // Names each parameterised case after its `name` field.
    struct CaseName {
        template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& param) const
        {
            return param.param.name;
        }
    };

    // ---- EXIF blocks read directly ----

    struct ExifCase {
        std::string name;
        ExifFields fields;
        bool hasResolution;
        double dpiX;
        double dpiY;
        int orientation;
        friend void PrintTo(const ExifCase& c, std::ostream* os) { *os << c.name; }
    };

    class ExifBlock : public testing::TestWithParam<ExifCase> { };

    TEST_P(ExifBlock, readsIfd0ResolutionAndOrientation)
    {
        const ExifCase& c = GetParam();
        const ExifFacts facts = readExif(asBytes(test::exifBlock(c.fields)));
        EXPECT_EQ(facts.hasResolution, c.hasResolution);
        if (c.hasResolution) {
            EXPECT_EQ(facts.dpiX, c.dpiX);
            EXPECT_EQ(facts.dpiY, c.dpiY);
        }
        EXPECT_EQ(facts.orientation, c.orientation);
    }

    const ExifRational R300 { 300, 1 };

    INSTANTIATE_TEST_SUITE_P(Cases, ExifBlock,
        testing::Values(ExifCase { "inches_little_endian_with_prefix",
                            { R300, ExifRational { 150, 1 }, 2, {} }, true, 300, 150, 0 },
            ExifCase {
                "inches_big_endian_without_prefix", { R300, R300, 2, 6, true, false }, true, 300, 300, 6 },
            ExifCase { "no_unit_means_as_stored",
                { ExifRational { 72009, 1000 }, ExifRational { 72009, 1000 }, {}, {} }, true,
                72009.0 / 1000.0, 72009.0 / 1000.0, 0 },
            ExifCase { "centimetres_times_2_54", { ExifRational { 118, 1 }, ExifRational { 118, 1 }, 3, 8 },
                true, 118 * 2.54, 118 * 2.54, 8 },
            ExifCase { "unknown_unit_means_as_stored", { R300, R300, 7, {} }, true, 300, 300, 0 },
            ExifCase { "no_resolution_is_not_invented", { {}, {}, 2, 6 }, false, 0, 0, 6 },
            ExifCase { "only_x_resolution", { R300, {}, 2, {} }, false, 0, 0, 0 },
            ExifCase { "zero_resolution", { ExifRational { 0, 1 }, R300, 2, {} }, false, 0, 0, 0 },
            ExifCase { "zero_denominator", { ExifRational { 300, 0 }, R300, 2, {} }, false, 0, 0, 0 }),
        CaseName());

    struct DamagedExifCase {
        std::string name;
        QByteArray block;
        bool hasResolution; // 300 dpi when true
        int orientation;
        friend void PrintTo(const DamagedExifCase& c, std::ostream* os) { *os << c.name; }
    };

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

    QByteArray cut(const QByteArray& bytes, qsizetype length) { return bytes.left(length); }

    QByteArray withIfdCount(QByteArray bytes, std::uint16_t count)
    {
        // IFD0 starts at offset 8 of the TIFF header, after the 6-byte prefix.
        bytes[14] = static_cast<char>(count & 0xFF);
        bytes[15] = static_cast<char>(count >> 8);
        return bytes;
    }

    QByteArray withIfdOffset(QByteArray bytes, std::uint32_t offset)
    {
        for (int i = 0; i < 4; ++i)
            bytes[10 + i] = static_cast<char>(offset >> (8 * i));
        return bytes;
    }

    const QByteArray FULL = test::exifBlock({ R300, R300, 2, 6 });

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
        CaseName());

} // namespace
} // namespace cmcheck
