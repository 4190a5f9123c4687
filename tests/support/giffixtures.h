#pragma once

#include <QByteArray>

#include <vector>

namespace cmcheck::test {

// One image of a GIF, placed on the logical screen.
struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
};

// A GIF written by giflib: a 256-colour global table, then the frames in order.
struct GifPicture {
    int screenWidth = 4;
    int screenHeight = 3;
    std::vector<GifFrame> frames { GifFrame { 0, 0, 4, 3 } };
    // A looping application extension up front and a graphics control and a comment
    // extension before every frame, as animations carry them.
    bool extensions = false;
    // Pseudo-random pixels, which LZW cannot shrink: the frame data is about the pixel count.
    bool noisePixels = false;
};

[[nodiscard]] QByteArray gifPicture(const GifPicture& picture);

// Signature, logical screen descriptor and global colour table of every gifPicture: the
// first record starts here.
inline constexpr qsizetype GIF_SCREEN_BYTES = 6 + 7 + 3 * 256;

} // namespace cmcheck::test
