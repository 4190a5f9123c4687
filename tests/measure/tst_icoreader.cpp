/*
 * Checks that probing an icon takes its size from the first directory entry.
 */
#include "icofixtures.h"
#include "measure/bytesource.h"
#include "measure/pictureprobe.h"
#include "measure/pixelformat.h"
#include "probeprinter.h"

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    TEST(IcoReader, FirstDirectoryEntryGivesTheSize)
    {
        EXPECT_EQ(probeBytes(makeIco(48, 32, 3)), probed(48, 32, 96.0F, 96.0F, PixelFormat::ARGB_32BPP));
    }

    // Each side is one byte, which cannot hold 256, so 0 stands for it, separately per axis.
    TEST(IcoReader, ZeroSizeByteMeans256)
    {
        EXPECT_EQ(probeBytes(makeIco(0, 0)), probed(256, 256, 96.0F, 96.0F, PixelFormat::ARGB_32BPP));
        EXPECT_EQ(probeBytes(makeIco(0, 16)), probed(256, 16, 96.0F, 96.0F, PixelFormat::ARGB_32BPP));
    }

    TEST(IcoReader, DirectoryPointingOutsideTheFileIsNotAPicture)
    {
        const QByteArray whole = makeIco(16, 16);
        // Six header bytes and one 16-byte entry remain.
        EXPECT_FALSE(probeBytes(whole.left(6 + 16)).ok); // image data cut off
        EXPECT_FALSE(probeBytes(whole.left(10)).ok); // directory cut off
    }

} // namespace
} // namespace cmcheck::test
