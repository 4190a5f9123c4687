/*
 * Checks the HEIF reader on pictures encoded for the test, on grids and on boxes put together by
 * hand. Bytes from the fixtures go through readHeif, and the ProbeResult is compared with the
 * expected size, resolution and pixel format; where the amount of reading matters, the test keeps
 * the MemoryByteSource and asks it for its byte count. Grids also go through readHeifHeader and
 * isDecodable, because a file can be measurable and still not fit for a decoder. Tests that need
 * an encoder skip themselves when the codec is not available.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "exifcases.h"
#include "heiffixtures.h"
#include "measure/bytesource.h"
#include "measure/formats/formatreader.h"
#include "measure/formats/heifheader.h"
#include "probeprinter.h"
#include "tifffixtures.h"

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    constexpr auto readBytes = &readWith<readHeif>;

    const ExifRational R300 { 300, 1 };

    // ---- resolution from the primary image's EXIF block ----

    // A 64 x 48 picture with each shared EXIF case as its EXIF item. HEIF turns a picture by
    // its own irot box, so EXIF's orientation changes nothing.
    class HeifExif : public testing::TestWithParam<ExifCase> { };

    // Compares size and resolution together: the size stays 64 × 48 whatever orientation the EXIF
    // case stores, so a reader that applied it would report 48 × 64 for a quarter turn.
    TEST_P(HeifExif, ResolutionAsJpegExifOrientationLeftToIrot)
    {
        CMCHECK_SKIP_WITHOUT_HEIF_ENCODER(HeifCodec::Hevc);
        const ExifCase& c = GetParam();
        HeifPicture picture { .width = 64, .height = 48 };
        picture.exif = exifBlock(c.fields);
        // An axis without an expected resolution falls back to 96. The cases hold double values,
        // which are narrowed to float here because the probe reports float.
        EXPECT_EQ(readBytes(heifPicture(picture)),
            probed(64, 48, c.dpiX ? static_cast<float>(*c.dpiX) : 96.0F,
                c.dpiY ? static_cast<float>(*c.dpiY) : 96.0F, 137224));
    }

    INSTANTIATE_TEST_SUITE_P(Shared, HeifExif, testing::ValuesIn(exifCases()), caseName<ExifCase>);

    TEST(HeifExif, NoExifItemGives96Dpi)
    {
        CMCHECK_SKIP_WITHOUT_HEIF_ENCODER(HeifCodec::Hevc);
        EXPECT_EQ(
            readBytes(heifPicture({ .width = 64, .height = 48 })), probed(64, 48, 96.0F, 96.0F, 137224));
    }

    // ---- size as displayed, pixel format ----

    struct PictureCase {
        std::string name;
        HeifPicture picture;
        ProbeResult expected;
    };

    CMCHECK_PRINT_AS_NAME(PictureCase)

    class HeifPictures : public testing::TestWithParam<PictureCase> { };

    TEST_P(HeifPictures, SizeAsDisplayedAndAlpha)
    {
        const PictureCase& c = GetParam();
        // Asks for the codec of this case, so a build without an AV1 encoder skips the av1 case
        // and still runs the HEVC ones.
        CMCHECK_SKIP_WITHOUT_HEIF_ENCODER(c.picture.codec);
        EXPECT_EQ(readBytes(heifPicture(c.picture)), c.expected);
    }

    // The orientation here goes into the picture itself, not into EXIF. The quarter turns 6 and 8
    // swap 64 × 48 to 48 × 64, while the half turn 3 and the mirroring 2 keep it. Alpha changes
    // the pixel format and nothing else.
    INSTANTIATE_TEST_SUITE_P(Files, HeifPictures,
        testing::Values(
            PictureCase { "hevc", { .width = 64, .height = 48 }, probed(64, 48, 96.0F, 96.0F, 137224) },
            PictureCase { "hevc_with_alpha", { .width = 64, .height = 48, .alpha = true },
                probed(64, 48, 96.0F, 96.0F, 2498570) },
            PictureCase { "av1", { .width = 64, .height = 48, .codec = HeifCodec::Av1 },
                probed(64, 48, 96.0F, 96.0F, 137224) },
            PictureCase { "rotated_90", { .width = 64, .height = 48, .orientation = 6 },
                probed(48, 64, 96.0F, 96.0F, 137224) },
            PictureCase { "rotated_270", { .width = 64, .height = 48, .orientation = 8 },
                probed(48, 64, 96.0F, 96.0F, 137224) },
            PictureCase { "rotated_180", { .width = 64, .height = 48, .orientation = 3 },
                probed(64, 48, 96.0F, 96.0F, 137224) },
            PictureCase { "mirrored", { .width = 64, .height = 48, .orientation = 2 },
                probed(64, 48, 96.0F, 96.0F, 137224) }),
        caseName<PictureCase>);

    // ---- the coded image in mdat is not read ----

    TEST(HeifHeaderOnly, LargeMdatIsSkipped)
    {
        CMCHECK_SKIP_WITHOUT_HEIF_ENCODER(HeifCodec::Hevc);
        const QByteArray bytes = heifPicture({ .width = 512,
            .height = 512,
            .exif = exifBlock(
                { .xResolution = R300, .yResolution = R300, .resolutionUnit = 2, .withPrefix = false }),
            .noisePixels = true });
        // Noise hardly compresses, so the coded image makes up nearly the whole file. Without this
        // size the limit of 8 KiB below would prove little, since a small file could be read whole
        // and stay under it.
        ASSERT_GT(bytes.size(), 200'000);
        MemoryByteSource source(asBytes(bytes));
        EXPECT_EQ(readHeif(source), probed(512, 512, 300.0F, 300.0F, 137224));
        EXPECT_LT(source.bytesRead(), 8 * 1024);
    }

    TEST(HeifHeaderOnly, FileCutInsideMdatFailsWithoutReadingIt)
    {
        // libheif needs every item whole; what is left of the coded image is still not read.
        CMCHECK_SKIP_WITHOUT_HEIF_ENCODER(HeifCodec::Hevc);
        const QByteArray bytes = heifPicture({ .width = 512, .height = 512, .noisePixels = true });
        // Half of a file that is nearly all coded image still holds the header, so the cut falls
        // inside mdat.
        const QByteArray cut = bytes.left(bytes.size() / 2);
        MemoryByteSource source(asBytes(cut));
        EXPECT_FALSE(readHeif(source).ok);
        EXPECT_LT(source.bytesRead(), 8 * 1024);
    }

    // ---- grids: measured from their boxes, handed to a decoder only when sound ----

    struct GridCase {
        // measured and decodable are separate: a grid with unsound references or too many tiles
        // still reports the size from its boxes, but must not reach a decoder.
        std::string name;
        HeifGrid grid;
        bool measured;
        bool decodable;
    };

    CMCHECK_PRINT_AS_NAME(GridCase)

    class HeifGrids : public testing::TestWithParam<GridCase> { };

    TEST_P(HeifGrids, MeasuredFromIspeDecodableOnlyWithinBudget)
    {
        const GridCase& c = GetParam();
        const QByteArray bytes = heifGrid(c.grid);
        // An empty ProbeResult is what a failed read gives, so comparing with it also checks that
        // no size or resolution is left behind.
        EXPECT_EQ(readBytes(bytes),
            c.measured ? probed(c.grid.width, c.grid.height, 96.0F, 96.0F, 137224) : ProbeResult {});
        // A second source over the same bytes, because the first one is made inside readBytes and
        // cannot be reached from here.
        MemoryByteSource source(asBytes(bytes));
        EXPECT_EQ(isDecodable(readHeifHeader(source)), c.decodable);
    }

    // Makes a cell list in which each entry refers to tile 0. For 27 × 27 cells that is 729
    // references to a single stored tile: a tiny file that would cost a decoder 729 tiles of work.
    std::vector<int> sameTile(int count) { return std::vector<int>(static_cast<std::size_t>(count), 0); }

    // The limits are crossed one at a time. 40 × 40 cells give 1600 distinct tiles, too many by
    // count; tiles of 4500 × 4500 in a picture of 9000 × 9000 are few, but come to 81 million
    // pixels. The index 7 points past the three tiles stored. An ispe of 40000 × 40000 fails the
    // measuring as well.
    INSTANTIATE_TEST_SUITE_P(Files, HeifGrids,
        testing::Values(GridCase { "distinct_tiles_in_budget", {}, true, true },
            GridCase { "every_cell_the_same_tile_27_by_27",
                { .rows = 27,
                    .columns = 27,
                    .width = 1728,
                    .height = 1728,
                    .tiles = 1,
                    .cells = sameTile(729) },
                true, false },
            GridCase { "one_tile_twice", { .tiles = 3, .cells = { 0, 1, 2, 1 } }, true, false },
            GridCase { "fewer_references_than_cells", { .tiles = 3, .cells = { 0, 1, 2 } }, true, false },
            GridCase { "reference_to_a_missing_item", { .tiles = 3, .cells = { 0, 1, 2, 7 } }, true, false },
            GridCase { "more_tiles_than_the_budget",
                { .rows = 40, .columns = 40, .width = 2560, .height = 2560, .tiles = 1600 }, true, false },
            GridCase { "tiles_past_the_pixel_budget",
                { .width = 9000, .height = 9000, .tileWidth = 4500, .tileHeight = 4500 }, true, false },
            GridCase { "ispe_beyond_any_picture", { .width = 40000, .height = 40000 }, false, false }),
        caseName<GridCase>);

    // The size comes from the boxes, yet two bytes missing at the end are enough to fail the read:
    // the items must lie wholly inside the file.
    TEST(HeifGrids, FileCutInsideATileIsNotMeasured)
    {
        const QByteArray bytes = heifGrid({});
        EXPECT_FALSE(readBytes(bytes.left(bytes.size() - 2)).ok);
    }

    // ---- damaged files ----

    struct DamagedCase {
        // The bytes come from a function, so that a fixture is built when its test runs and not
        // while the list of cases is set up; a test can then still skip itself.
        std::string name;
        std::function<QByteArray()> bytes;
    };

    CMCHECK_PRINT_AS_NAME(DamagedCase)

    class HeifDamaged : public testing::TestWithParam<DamagedCase> { };

    TEST_P(HeifDamaged, NeverCrashesAndFails)
    {
        CMCHECK_FIXTURE_OR_SKIP(bytes, GetParam().bytes());
        MemoryByteSource source(asBytes(bytes));
        EXPECT_FALSE(readHeif(source).ok);
        // Bounds the work as well as the result: a damaged size or count must not make the reader
        // go over the same bytes again and again.
        EXPECT_LE(source.bytesRead(), 4 * bytes.size());
    }

    QByteArray plain() { return heifPicture({ .width = 64, .height = 48 }); }

    // The box is whole: 4 bytes of size, 8 of type and major brand, 4 of minor version and 4 for
    // one compatible brand make the 20 it claims. Cutting it to 12 leaves the size and the major
    // brand.
    QByteArray ftypOnly() { return ByteBuilder().be32(20).ascii("ftypheic").be32(0).ascii("mif1").data(); }

    // A box that claims four gigabytes after a valid ftyp.
    QByteArray hugeBoxAfterFtyp()
    {
        return ftypOnly() + ByteBuilder().be32(0xFFFFFFF0).ascii("meta").zeros(8).data();
    }

    INSTANTIATE_TEST_SUITE_P(Files, HeifDamaged,
        testing::Values(DamagedCase { "ftyp_cut", [] { return ftypOnly().left(12); } },
            DamagedCase { "ftyp_only", ftypOnly }, DamagedCase { "box_size_past_the_end", hugeBoxAfterFtyp },
            DamagedCase { "cut_inside_meta", [] { return plain().left(120); } }),
        caseName<DamagedCase>);

    // ---- signature ----

    struct SniffCase {
        std::string name;
        QByteArray head;
        bool matches;
    };

    CMCHECK_PRINT_AS_NAME(SniffCase)

    class HeifSniff : public testing::TestWithParam<SniffCase> { };

    TEST_P(HeifSniff, FtypWithAHeifBrand) { EXPECT_EQ(isHeif(asBytes(GetParam().head)), GetParam().matches); }

    // Builds a box whose size counts its own header: 16 bytes up to the minor version plus 4 for
    // each compatible brand, so one brand gives 20.
    QByteArray ftyp(std::string_view major, std::vector<std::string_view> compatible)
    {
        ByteBuilder box;
        box.be32(static_cast<std::uint32_t>(16 + 4 * compatible.size())).ascii("ftyp").ascii(major).be32(0);
        for (const std::string_view brand : compatible)
            box.ascii(brand);
        return box.data();
    }

    // A brand counts as major or compatible, but only inside the box. With one compatible brand
    // the box ends at byte 20, so an avif appended there is not part of it. Eleven bytes cut the
    // major brand after its third letter.
    INSTANTIATE_TEST_SUITE_P(Heads, HeifSniff,
        testing::Values(SniffCase { "major_heic", ftyp("heic", { "mif1" }), true },
            SniffCase { "major_avif", ftyp("avif", {}), true },
            SniffCase { "major_mif1", ftyp("mif1", { "miaf" }), true },
            SniffCase { "compatible_heix_only", ftyp("abcd", { "isom", "heix" }), true },
            SniffCase { "video_brands_only", ftyp("mp42", { "isom", "mp41" }), false },
            SniffCase { "brand_past_the_box_end", ftyp("mp42", { "isom" }) + "avif", false },
            SniffCase { "not_ftyp", ByteBuilder().be32(16).ascii("moovheic").be32(0).data(), false },
            SniffCase { "too_short", ftyp("heic", {}).left(11), false }),
        caseName<SniffCase>);

} // namespace
} // namespace cmcheck::test
