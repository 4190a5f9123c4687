#include "../bytesource.h"
#include "../pixelformat.h"
#include "byteorder.h"
#include "exifreader.h"
#include "formatreader.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <vector>

#include <webp/decode.h>

namespace cmcheck {

namespace {

    // The first chunk headers (VP8X, or the VP8/VP8L frame header) sit well inside this.
    constexpr std::size_t HEAD_BYTES = 4096;
    constexpr std::int64_t RIFF_HEADER_BYTES = 12;
    constexpr std::int64_t CHUNK_HEADER_BYTES = 8;
    constexpr std::uint8_t VP8X_EXIF_FLAG = 0x08;
    // EXIF blocks are tens of KiB; a larger one is read only this far (IFD0 comes first).
    constexpr std::size_t MAX_EXIF_BYTES = 1024 * 1024;

    [[nodiscard]] bool isFourCc(std::span<const std::uint8_t> bytes, std::size_t at, const char (&code)[5])
    {
        return bytes.size() >= at + 4
            && std::equal(code, code + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at),
                [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
    }

    // Walks the RIFF chunks by their sizes (odd sizes are padded) to the first EXIF chunk and
    // reads it. Empty when there is none or the chunk list breaks off first. Each chunk stepped
    // over (an animation has one per frame) counts against the probe's budget.
    [[nodiscard]] std::vector<std::uint8_t> findExifChunk(ByteSource& source, std::uint32_t riffSize)
    {
        const std::int64_t end = std::min<std::int64_t>(source.size(), CHUNK_HEADER_BYTES + riffSize);
        std::int64_t position = RIFF_HEADER_BYTES;
        while (position + CHUNK_HEADER_BYTES <= end) {
            std::array<std::uint8_t, CHUNK_HEADER_BYTES> header {};
            if (!source.readExactly(position, header))
                return {};
            const std::uint32_t size = le32(header, 4);
            const std::int64_t payload = position + CHUNK_HEADER_BYTES;
            if (isFourCc(header, 0, "EXIF")) {
                const auto available = static_cast<std::uint64_t>(end - payload);
                const auto count
                    = static_cast<std::size_t>(std::min<std::uint64_t>({ size, available, MAX_EXIF_BYTES }));
                return source.bytesAt(payload, count);
            }
            if (!source.chargeSkip())
                return {};
            position = payload + size + (size & 1U);
        }
        return {};
    }

} // namespace

bool isWebp(std::span<const std::uint8_t> head)
{
    return isFourCc(head, 0, "RIFF") && isFourCc(head, 8, "WEBP");
}

ProbeResult readWebp(ByteSource& source)
{
    const std::vector<std::uint8_t> head = source.bytesAt(0, HEAD_BYTES);
    // With a VP8X chunk this reports the canvas even when the frame lies beyond the head.
    WebPBitstreamFeatures features {};
    if (WebPGetFeatures(head.data(), head.size(), &features) != VP8_STATUS_OK)
        return {};
    if (features.width <= 0 || features.height <= 0)
        return {};

    ProbeResult result;
    result.ok = true;
    result.widthPx = features.width;
    result.heightPx = features.height;
    result.pixelFormat = features.has_alpha != 0 ? PixelFormat::ARGB_32BPP : PixelFormat::RGB_24BPP;
    setResolution(result, DEFAULT_DPI, DEFAULT_DPI);

    // VP8X: chunk header (8 bytes) at 12, then its flags byte.
    const std::span<const std::uint8_t> bytes(head);
    if (isFourCc(bytes, 12, "VP8X") && bytes.size() > 20 && (bytes[20] & VP8X_EXIF_FLAG) != 0) {
        const std::vector<std::uint8_t> exif = findExifChunk(source, le32(bytes, 4));
        if (!exif.empty()) {
            const ExifFacts facts = readExif(exif);
            if (facts.hasResolution)
                setResolution(result, facts.dpiX, facts.dpiY, ResolutionSource::WebP, exifUnit(facts));
            applyOrientation(result, facts.orientation);
        }
    }
    return result;
}

} // namespace cmcheck
