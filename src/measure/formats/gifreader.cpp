#include "../bytesource.h"
#include "../pixelformat.h"
#include "byteorder.h"
#include "formatreader.h"
#include "resolution.h"

#include <array>
#include <memory>

#include <gif_lib.h>

namespace cmcheck {

namespace {

    // Skipping a frame reads one length byte per data sub-block (at most 256 bytes each). A
    // hostile file of one-byte sub-blocks would make that nearly the whole file, so the walk
    // gives up after this many (about 256 MiB of ordinary image data).
    constexpr int MAX_SUB_BLOCKS = 1 << 20;

    struct GifStream {
        ByteSource& source;
        std::int64_t position = 0;
        int subBlockBudget = MAX_SUB_BLOCKS;
    };

    int readInput(GifFileType* gif, GifByteType* buffer, int length)
    {
        auto* stream = static_cast<GifStream*>(gif->UserData);
        if (length <= 0)
            return 0;
        const std::size_t got
            = stream->source.readAt(stream->position, std::span(buffer, static_cast<std::size_t>(length)));
        stream->position += static_cast<std::int64_t>(got);
        return static_cast<int>(got);
    }

    // Steps over a chain of data sub-blocks by their length bytes, without reading the data.
    // False when the chain is cut short or too long to follow.
    [[nodiscard]] bool skipSubBlocks(GifStream& stream)
    {
        for (;;) {
            if (--stream.subBlockBudget < 0)
                return false;
            std::array<std::uint8_t, 1> length {};
            if (!stream.source.readExactly(stream.position, length))
                return false;
            stream.position += 1 + length[0];
            if (length[0] == 0)
                return true;
        }
    }

    struct GifCloser {
        void operator()(GifFileType* gif) const
        {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    };

    // How many frames the file has, counting no further than two: the walk ends at the second
    // image descriptor, at the trailer, or where the records stop making sense.
    [[nodiscard]] int countFrames(GifFileType* gif, GifStream& stream)
    {
        int frames = 0;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif, &type) == GIF_ERROR)
                return frames;
            if (type == IMAGE_DESC_RECORD_TYPE) {
                if (frames == 1)
                    return 2;
                // Reads the descriptor, the local colour table and the LZW code size.
                if (DGifGetImageDesc(gif) == GIF_ERROR)
                    return frames;
                frames = 1;
                if (!skipSubBlocks(stream))
                    return frames;
            } else if (type == EXTENSION_RECORD_TYPE) {
                stream.position += 1; // the extension label
                if (!skipSubBlocks(stream))
                    return frames;
            } else {
                return frames;
            }
        }
    }

} // namespace

bool isGif(std::span<const std::uint8_t> head)
{
    static constexpr std::array<std::uint8_t, 6> GIF87A { 'G', 'I', 'F', '8', '7', 'a' };
    static constexpr std::array<std::uint8_t, 6> GIF89A { 'G', 'I', 'F', '8', '9', 'a' };
    return startsWith(head, GIF87A) || startsWith(head, GIF89A);
}

ProbeResult readGif(ByteSource& source)
{
    GifStream stream { source };
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&stream, readInput, &error));
    if (!gif)
        return {};
    if (gif->SWidth <= 0 || gif->SHeight <= 0)
        return {};

    // A GIF without a single image (none at all, or cut before the first descriptor ends) has
    // nothing to show and does not open as a picture.
    const int frames = countFrames(gif.get(), stream);
    if (frames == 0)
        return {};

    ProbeResult result;
    result.ok = true;
    result.widthPx = gif->SWidth;
    result.heightPx = gif->SHeight;
    result.pixelFormat = frames == 1 ? PixelFormat::INDEXED_8BPP : PixelFormat::ARGB_32BPP;
    setResolution(result, DEFAULT_DPI, DEFAULT_DPI);
    return result;
}

} // namespace cmcheck
