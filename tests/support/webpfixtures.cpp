/*
 * Produces WebP bytes in two ways. webpPicture encodes generated pixels with libwebp and, when
 * EXIF is given, passes the result through libwebpmux. webpChunk, vp8xPayload and riffWebp write
 * container bytes directly and check nothing, so they can be combined into layouts a muxer would
 * not produce: payloads go into chunks, and the joined chunks go into riffWebp.
 */
#include "webpfixtures.h"

#include "bytebuilder.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

#include <webp/encode.h>
#include <webp/mux.h>

namespace cmcheck::test {

namespace {

    [[nodiscard]] QByteArray encode(const WebpPicture& picture)
    {
        const int channels = picture.alpha ? 4 : 3;
        const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
        std::vector<std::uint8_t> pixels(count * static_cast<std::size_t>(channels), 0x80);
        // The fixed seed gives the same pixels on each call, so fixtures are repeatable.
        std::uint32_t noise = 12345;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t* pixel = pixels.data() + i * static_cast<std::size_t>(channels);
            if (picture.noisePixels) {
                for (int c = 0; c < 3; ++c) {
                    noise = noise * 1664525U + 1013904223U;
                    // Takes the top byte because the low bits of such a generator repeat after
                    // short periods.
                    pixel[c] = static_cast<std::uint8_t>(noise >> 24);
                }
            }
            // Alpha alternates by pixel index, so a 4 by 3 picture has 6 transparent pixels of 12.
            if (picture.alpha)
                pixel[3] = i % 2 == 0 ? 0 : 255;
        }
        const int stride = picture.width * channels;
        std::uint8_t* output = nullptr;
        std::size_t size = 0;
        if (picture.lossless) {
            size = picture.alpha
                ? WebPEncodeLosslessRGBA(pixels.data(), picture.width, picture.height, stride, &output)
                : WebPEncodeLosslessRGB(pixels.data(), picture.width, picture.height, stride, &output);
        } else {
            size = picture.alpha
                ? WebPEncodeRGBA(pixels.data(), picture.width, picture.height, stride, 90.0F, &output)
                : WebPEncodeRGB(pixels.data(), picture.width, picture.height, stride, 90.0F, &output);
        }
        // The encoders report failure as size 0. The output buffer belongs to libwebp, so it is
        // copied before WebPFree.
        if (size == 0)
            throw std::runtime_error("libwebp could not encode a fixture");
        QByteArray bytes(reinterpret_cast<const char*>(output), static_cast<qsizetype>(size));
        WebPFree(output);
        return bytes;
    }

    // Borrows the array's memory without copying; the array must outlive the view.
    [[nodiscard]] WebPData viewOf(const QByteArray& bytes)
    {
        return { reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size()) };
    }

} // namespace

QByteArray webpPicture(const WebpPicture& picture)
{
    const QByteArray encoded = encode(picture);
    if (!picture.exif)
        return encoded;

    WebPMux* mux = WebPMuxNew();
    const WebPData image = viewOf(encoded);
    const WebPData exif = viewOf(*picture.exif);
    WebPData assembled {};
    // The chain stops at the first failing step. The final 1 makes the mux copy the data it is
    // given.
    const bool done = WebPMuxSetImage(mux, &image, 1) == WEBP_MUX_OK
        && WebPMuxSetChunk(mux, "EXIF", &exif, 1) == WEBP_MUX_OK
        && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    WebPMuxDelete(mux);
    if (!done)
        throw std::runtime_error("libwebpmux could not add the EXIF chunk of a fixture");
    QByteArray bytes(reinterpret_cast<const char*>(assembled.bytes), static_cast<qsizetype>(assembled.size));
    // The assembled data has its own allocation, separate from the mux deleted above, and is
    // released here once copied.
    WebPDataClear(&assembled);
    return bytes;
}

QByteArray webpChunk(std::string_view fourCc, const QByteArray& payload)
{
    ByteBuilder chunk;
    // The size field leaves out the pad byte: a 3-byte payload is stored with size 3 but the chunk
    // takes 8 + 3 + 1 = 12 bytes.
    chunk.ascii(fourCc).le32(static_cast<std::uint32_t>(payload.size())).bytes(payload);
    if (payload.size() % 2 != 0)
        chunk.u8(0);
    return chunk.data();
}

QByteArray vp8xPayload(std::uint8_t flags, int canvasWidth, int canvasHeight)
{
    // Flags, three reserved bytes, then canvas width and height minus one in 24 bits each.
    const auto w = static_cast<std::uint32_t>(canvasWidth - 1);
    const auto h = static_cast<std::uint32_t>(canvasHeight - 1);
    ByteBuilder payload;
    payload.u8(flags).zeros(3);
    // Each 24-bit number is written as its low 16 bits, then its top 8. Width 70000 gives 69999,
    // or 0x01116F, stored as 6F 11 01.
    payload.le16(static_cast<std::uint16_t>(w)).u8(static_cast<std::uint8_t>(w >> 16));
    payload.le16(static_cast<std::uint16_t>(h)).u8(static_cast<std::uint8_t>(h >> 16));
    return payload.data();
}

QByteArray riffWebp(const QByteArray& chunks)
{
    // The RIFF size covers "WEBP" and the chunks but not the first 8 bytes: 18 bytes of chunks
    // give 22.
    return ByteBuilder()
        .ascii("RIFF")
        .le32(static_cast<std::uint32_t>(4 + chunks.size()))
        .ascii("WEBP")
        .bytes(chunks)
        .data();
}

} // namespace cmcheck::test
