/*
 * Has giflib encode a described picture into a byte array through an output callback. The calls
 * follow the order of the format: version, screen and global colours, optional looping block, then
 * each frame's extensions, descriptor and rows, and finally the close. A failing step throws with
 * its name.
 */
#include "giffixtures.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gif_lib.h>

namespace cmcheck::test {

namespace {

    // giflib takes a count other than the requested length as a write error, so the full length is
    // returned.
    int appendOutput(GifFileType* gif, const GifByteType* bytes, int length)
    {
        static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
        return length;
    }

    void check(int status, const char* step)
    {
        if (status == GIF_ERROR)
            throw std::runtime_error(std::string("giflib failed to write a fixture: ") + step);
    }

    void putExtension(GifFileType* gif, int code, const std::vector<GifByteType>& block)
    {
        check(EGifPutExtension(gif, code, static_cast<int>(block.size()), block.data()), "extension");
    }

} // namespace

QByteArray gifPicture(const GifPicture& picture)
{
    QByteArray bytes;
    int error = 0;
    // giflib keeps the address of the array as its user data, so the array must outlive the
    // encoder.
    GifFileType* gif = EGifOpen(&bytes, appendOutput, &error);
    if (gif == nullptr)
        throw std::runtime_error("giflib cannot open a fixture for writing");
    // Selects GIF89a, which the extensions need; it must precede the screen descriptor, as the
    // signature is written with that.
    EGifSetGifVersion(gif, true);

    std::array<GifColorType, 256> colours {};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto level = static_cast<GifByteType>(i);
        colours[i] = { level, level, level };
    }
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    check(EGifPutScreenDesc(gif, picture.screenWidth, picture.screenHeight, 8, 0, map), "screen");
    // giflib made its own copy of the map for the screen, so this one can go.
    GifFreeMapObject(map);

    if (picture.extensions) {
        check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "application");
        const std::string netscape = "NETSCAPE2.0";
        check(EGifPutExtensionBlock(gif, static_cast<int>(netscape.size()), netscape.data()), "application");
        const std::array<GifByteType, 3> loop { 1, 0, 0 };
        check(EGifPutExtensionBlock(gif, 3, loop.data()), "application");
        check(EGifPutExtensionTrailer(gif), "application");
    }

    // The fixed seed gives the same bytes on every run, and the state carries on across rows and
    // frames.
    std::uint32_t noise = 12345;
    for (const GifFrame& frame : picture.frames) {
        if (picture.extensions) {
            // A graphics control extension applies to the image that follows, so it goes before
            // the descriptor.
            putExtension(gif, GRAPHICS_EXT_FUNC_CODE, { 0x04, 10, 0, 0 });
            check(EGifPutComment(gif, "frame"), "comment");
        }
        check(
            EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr), "image");
        std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width), 0);
        for (int y = 0; y < frame.height; ++y) {
            if (picture.noisePixels) {
                for (GifPixelType& pixel : row) {
                    noise = noise * 1664525U + 1013904223U;
                    // The top byte is used because the low bits of such a generator repeat after
                    // short periods.
                    pixel = static_cast<GifPixelType>(noise >> 24);
                }
            }
            check(EGifPutLine(gif, row.data(), frame.width), "pixels");
        }
    }
    // Closing writes the trailer, so the array is a complete file only after this call.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw std::runtime_error("giflib failed to finish a fixture");
    return bytes;
}

} // namespace cmcheck::test
