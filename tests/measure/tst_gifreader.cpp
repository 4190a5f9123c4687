/*
 * Checks readGif on files built in memory: the size is that of the logical screen, the resolution
 * is 96 on both axes, and the format code depends on whether there is one image or several. Byte
 * counts show that image data is stepped over and that the walk ends at the second image. The
 * damaged files fix where a file stops being readable: everything through the first image
 * descriptor is needed, while the data after it may be cut or followed by garbage.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "giffixtures.h"
#include "measure/bytesource.h"
#include "measure/formats/formatreader.h"
#include "probeprinter.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Takes the bytes directly; tests that count reads call readGif with their own source instead.
    constexpr auto readBytes = &readWith<readGif>;

    TEST(GifWorkedRows, ScreenSizeNotFrameSize)
    {
        // The 10 × 6 frame at 3, 4 is smaller than the 40 × 30 screen, so a reader that took the
        // frame's size would fail here.
        const QByteArray bytes
            = gifPicture({ .screenWidth = 40, .screenHeight = 30, .frames = { { 3, 4, 10, 6 } } });
        EXPECT_EQ(readBytes(bytes), probed(40, 30, 96.0F, 96.0F, 198659));
    }

    // ---- one frame or several ----

    struct FramesCase {
        std::string name;
        GifPicture picture;
        // 198659 in the cases with one frame, 2498570 in those with two or more, whatever the
        // frames cover.
        std::int32_t code;
    };

    CMCHECK_PRINT_AS_NAME(FramesCase)

    class GifFrames : public testing::TestWithParam<FramesCase> { };

    TEST_P(GifFrames, OneFrameIsIndexedSeveralAreArgb)
    {
        const FramesCase& c = GetParam();
        EXPECT_EQ(readBytes(gifPicture(c.picture)),
            probed(c.picture.screenWidth, c.picture.screenHeight, 96.0F, 96.0F, c.code));
    }

    // Left, top, width, height: WHOLE fills the 12 × 8 screen of the cases, CORNER is a 3 × 3
    // patch inside it.
    const GifFrame WHOLE { 0, 0, 12, 8 };
    const GifFrame CORNER { 2, 2, 3, 3 };

    INSTANTIATE_TEST_SUITE_P(Files, GifFrames,
        testing::Values(FramesCase { "one_frame", { 12, 8, { WHOLE }, false, false }, 198659 },
            FramesCase { "one_frame_after_extensions", { 12, 8, { WHOLE }, true, false }, 198659 },
            FramesCase { "one_frame_of_noise", { 12, 8, { WHOLE }, false, true }, 198659 },
            FramesCase { "two_frames", { 12, 8, { WHOLE, CORNER }, false, false }, 2498570 },
            FramesCase {
                "animation_with_extensions", { 12, 8, { WHOLE, CORNER, WHOLE }, true, true }, 2498570 }),
        caseName<FramesCase>);

    // ---- only the records up to the second image are read ----

    TEST(GifHeaderOnly, OneLargeFrameIsSteppedOverByItsBlockLengths)
    {
        // Noise hardly compresses, which keeps the image data above the megabyte asserted next.
        const QByteArray bytes = gifPicture({ 1000, 1000, { { 0, 0, 1000, 1000 } }, false, true });
        ASSERT_GT(bytes.size(), 1'000'000);
        MemoryByteSource source(asBytes(bytes));
        EXPECT_EQ(readGif(source), probed(1000, 1000, 96.0F, 96.0F, 198659));
        // GIF data comes in sub-blocks of at most 255 bytes, each behind a length byte. Reading
        // just the lengths costs about 1 byte in 256, or 0.4 percent, which fits under this limit
        // of 1 percent.
        EXPECT_LT(source.bytesRead(), bytes.size() / 100);
    }

    TEST(GifHeaderOnly, TheWalkStopsAtTheSecondImage)
    {
        // The large image comes second: its descriptor already settles the format code, and
        // walking its data would break the 2048-byte limit.
        const QByteArray bytes = gifPicture({ 1000, 1000, { CORNER, { 0, 0, 1000, 1000 } }, false, true });
        MemoryByteSource source(asBytes(bytes));
        EXPECT_EQ(readGif(source), probed(1000, 1000, 96.0F, 96.0F, 2498570));
        EXPECT_LT(source.bytesRead(), 2048);
    }

    // ---- damaged files ----

    struct DamagedCase {
        std::string name;
        QByteArray bytes;
        bool ok;
    };

    CMCHECK_PRINT_AS_NAME(DamagedCase)

    class GifDamaged : public testing::TestWithParam<DamagedCase> { };

    TEST_P(GifDamaged, NeverCrashesAndNeedsAFirstImage)
    {
        const DamagedCase& c = GetParam();
        const ProbeResult r = readBytes(c.bytes);
        EXPECT_EQ(r.ok, c.ok);
        // A damaged file that is still accepted must report the same values as the whole one.
        if (c.ok) {
            EXPECT_EQ(r, probed(12, 8, 96.0F, 96.0F, 198659));
        }
    }

    QByteArray oneFrame() { return gifPicture({ 12, 8, { WHOLE }, false, false }); }

    QByteArray withScreenSize(std::uint16_t width, std::uint16_t height)
    {
        QByteArray bytes = oneFrame();
        // Width and height are bytes 6 to 9, right behind the six-byte signature, low byte first.
        bytes.replace(6, 4, ByteBuilder().le16(width).le16(height).data());
        return bytes;
    }

    // The screen, then a record byte that is neither image, extension nor trailer.
    QByteArray frameThenGarbage()
    {
        QByteArray bytes = oneFrame();
        // Removes the trailer, so that 0x99 stands where the next record would begin. The escape
        // ends before the g, which is no hex digit.
        bytes.chop(1);
        return bytes + QByteArray("\x99garbage");
    }

    // An image descriptor is ten bytes and an LZW code size byte.
    constexpr qsizetype FIRST_IMAGE_DATA = GIF_SCREEN_BYTES + 10 + 1;

    // GIF_SCREEN_BYTES is where the first record starts. Six bytes more end inside the ten-byte
    // image descriptor and fail; FIRST_IMAGE_DATA + 3 ends inside the data, after a complete
    // descriptor, and passes.
    INSTANTIATE_TEST_SUITE_P(Files, GifDamaged,
        testing::Values(DamagedCase { "signature_only", QByteArray("GIF89a"), false },
            DamagedCase { "screen_descriptor_cut", oneFrame().left(10), false },
            DamagedCase { "global_colour_table_cut", oneFrame().left(GIF_SCREEN_BYTES - 5), false },
            DamagedCase { "cut_before_the_first_image", oneFrame().left(GIF_SCREEN_BYTES), false },
            DamagedCase { "no_image_before_the_trailer", oneFrame().left(GIF_SCREEN_BYTES) + ";", false },
            DamagedCase { "first_image_descriptor_cut", oneFrame().left(GIF_SCREEN_BYTES + 6), false },
            DamagedCase { "screen_width_zero", withScreenSize(0, 8), false },
            DamagedCase { "screen_height_zero", withScreenSize(12, 0), false },
            DamagedCase { "cut_inside_the_first_image_data", oneFrame().left(FIRST_IMAGE_DATA + 3), true },
            DamagedCase { "no_trailer", oneFrame().chopped(1), true },
            DamagedCase { "unknown_record_after_the_first_image", frameThenGarbage(), true }),
        caseName<DamagedCase>);

    // ---- signature ----

    TEST(GifSniff, BothVersionsAndNothingElse)
    {
        EXPECT_TRUE(isGif(asBytes("GIF87a")));
        EXPECT_TRUE(isGif(asBytes("GIF89a")));
        EXPECT_FALSE(isGif(asBytes("GIF88a")));
        // A head shorter than the six-byte signature must not match on its beginning alone.
        EXPECT_FALSE(isGif(asBytes("GIF8")));
    }

} // namespace
} // namespace cmcheck::test
