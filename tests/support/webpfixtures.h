#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string_view>

namespace cmcheck::test {

// A WebP written by libwebp's encoder; with an EXIF block, libwebpmux adds it as an EXIF chunk
// after the image and puts a VP8X header (with its EXIF flag) in front.
struct WebpPicture {
    int width = 4;
    int height = 3;
    bool alpha = false; // RGBA with half the pixels transparent
    bool lossless = false;
    bool noisePixels = false; // pseudo-random pixels: the image data is about the pixel bytes
    std::optional<QByteArray> exif {};
};

[[nodiscard]] QByteArray webpPicture(const WebpPicture& picture);

// Pieces for chunk layouts no muxer writes: one chunk (header, payload, pad byte for an odd
// size), the payload of a VP8X chunk, and the RIFF header around a run of chunks.
[[nodiscard]] QByteArray webpChunk(std::string_view fourCc, const QByteArray& payload);
[[nodiscard]] QByteArray vp8xPayload(std::uint8_t flags, int canvasWidth, int canvasHeight);
[[nodiscard]] QByteArray riffWebp(const QByteArray& chunks);

inline constexpr std::uint8_t VP8X_ICC = 0x20;
inline constexpr std::uint8_t VP8X_ALPHA = 0x10;
inline constexpr std::uint8_t VP8X_EXIF = 0x08;
inline constexpr std::uint8_t VP8X_ANIMATION = 0x02;

} // namespace cmcheck::test
