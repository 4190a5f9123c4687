#include "pngfixtures.h"

#include "bytebuilder.h"

#include <array>
#include <csetjmp>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace cmcheck::test {

namespace {

    int channels(PngColours colours)
    {
        switch (colours) {
        case PngColours::Rgb:
            return 3;
        case PngColours::GrayAlpha:
            return 2;
        case PngColours::Rgba:
            return 4;
        // Gray and palette pictures both hold one sample per pixel.
        default:
            return 1;
        }
    }

    int colourType(PngColours colours)
    {
        switch (colours) {
        case PngColours::Gray:
            return PNG_COLOR_TYPE_GRAY;
        case PngColours::Rgb:
            return PNG_COLOR_TYPE_RGB;
        case PngColours::Palette:
            return PNG_COLOR_TYPE_PALETTE;
        case PngColours::GrayAlpha:
            return PNG_COLOR_TYPE_GRAY_ALPHA;
        case PngColours::Rgba:
            return PNG_COLOR_TYPE_RGB_ALPHA;
        }
        return PNG_COLOR_TYPE_RGB;
    }

    // libpng calls this many times with consecutive pieces; the I/O pointer is the QByteArray
    // registered in encode.
    void append(png_structp png, png_bytep data, size_t length)
    {
        static_cast<QByteArray*>(png_get_io_ptr(png))
            ->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    }

    // Needed although empty: given a null flush callback, libpng uses its default, which treats
    // the I/O pointer as a FILE*.
    void flush(png_structp) { }

    // The palette, transparency and rows, prepared before libpng runs.
    struct Parts {
        std::array<png_color, 256> palette {};
        std::array<png_byte, 256> paletteAlpha {};
        std::vector<png_byte> pixels;
        std::vector<png_bytep> rows;
        // Both texts are kept as mutable, NUL-terminated arrays because png_text takes plain char
        // pointers.
        std::vector<char> textKey;
        std::vector<char> text;
    };

    // Runs the encoder; no object with a destructor lives in this frame, as the error path
    // leaves it by longjmp.
    bool encode(const PngFixture& fixture, Parts& parts, QByteArray* out)
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png == nullptr)
            return false;
        png_infop info = png_create_info_struct(png);
        if (info == nullptr) {
            png_destroy_write_struct(&png, nullptr);
            return false;
        }
        if (setjmp(png_jmpbuf(png)) != 0) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_set_write_fn(png, out, append, flush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(fixture.width),
            static_cast<png_uint_32>(fixture.height), fixture.bitDepth, colourType(fixture.colours),
            fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        if (!fixture.iccProfile.isEmpty()) {
            png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE,
                reinterpret_cast<png_const_bytep>(fixture.iccProfile.constData()),
                static_cast<png_uint_32>(fixture.iccProfile.size()));
        }
        const int entries = 1 << fixture.bitDepth;
        if (fixture.colours == PngColours::Palette)
            png_set_PLTE(png, info, parts.palette.data(), entries);
        if (fixture.transparency) {
            png_color_16 colour {};
            png_set_tRNS(png, info, parts.paletteAlpha.data(),
                fixture.colours == PngColours::Palette ? entries : 0, &colour);
        }
        if (fixture.phys)
            png_set_pHYs(png, info, fixture.phys->x, fixture.phys->y, fixture.phys->unit);
        if (!fixture.exif.isEmpty()) {
            png_set_eXIf_1(png, info, static_cast<png_uint_32>(fixture.exif.size()),
                reinterpret_cast<png_bytep>(const_cast<char*>(fixture.exif.constData())));
        }
        if (!parts.text.empty()) {
            png_text text {};
            text.compression = PNG_ITXT_COMPRESSION_NONE;
            text.key = parts.textKey.data();
            text.text = parts.text.data();
            text.itxt_length = parts.text.size() - 1;
            png_set_text(png, info, &text, 1);
        }
        png_write_info(png, info);
        png_write_image(png, parts.rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return true;
    }

} // namespace

QByteArray pngChunk(std::string_view type, const QByteArray& data)
{
    const QByteArray typeAndData = QByteArray(type.data(), static_cast<qsizetype>(type.size())) + data;
    // The CRC-32 that PNG prescribes, bit by bit from the low end: it starts at all ones, is
    // inverted at the end, and covers type and data but not the length. A chunk without data thus
    // has length 0 and takes 12 bytes.
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : typeAndData) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1U) != 0 ? 0xEDB88320U : 0U);
    }
    return ByteBuilder()
        .be32(static_cast<std::uint32_t>(data.size()))
        .bytes(typeAndData)
        .be32(crc ^ 0xFFFFFFFFU)
        .data();
}

QByteArray writePng(const PngFixture& fixture)
{
    Parts parts;
    for (std::size_t i = 0; i < parts.palette.size(); ++i) {
        const auto v = static_cast<png_byte>(i);
        parts.palette[i] = { v, static_cast<png_byte>(255 - v), static_cast<png_byte>(v / 2) };
        parts.paletteAlpha[i] = static_cast<png_byte>(i == 0 ? 0 : 255);
    }
    const auto rowBytes
        = (static_cast<std::size_t>(fixture.width) * static_cast<std::size_t>(channels(fixture.colours))
                  * static_cast<std::size_t>(fixture.bitDepth)
              + 7)
        / 8;
    parts.pixels.resize(rowBytes * static_cast<std::size_t>(fixture.height));
    for (std::size_t i = 0; i < parts.pixels.size(); ++i)
        parts.pixels[i] = fixture.colours == PngColours::Palette ? 0 : static_cast<png_byte>(i * 7);
    if (fixture.sample && fixture.bitDepth >= 8) {
        const int samples = channels(fixture.colours);
        const auto bytes = static_cast<std::size_t>(fixture.bitDepth / 8);
        for (int y = 0; y < fixture.height; ++y) {
            for (int x = 0; x < fixture.width; ++x) {
                for (int s = 0; s < samples; ++s) {
                    const std::uint16_t value = fixture.sample(x, y, s);
                    png_byte* at = parts.pixels.data() + rowBytes * static_cast<std::size_t>(y)
                        + (static_cast<std::size_t>(x * samples + s)) * bytes;
                    if (bytes == 2) { // big-endian, as PNG stores it
                        at[0] = static_cast<png_byte>(value >> 8);
                        at[1] = static_cast<png_byte>(value & 0xFF);
                    } else {
                        at[0] = static_cast<png_byte>(value);
                    }
                }
            }
        }
    }
    for (int y = 0; y < fixture.height; ++y)
        parts.rows.push_back(parts.pixels.data() + rowBytes * static_cast<std::size_t>(y));
    if (!fixture.text.isEmpty()) {
        const QByteArray key("XML:com.adobe.xmp");
        parts.textKey.assign(key.begin(), key.end());
        parts.textKey.push_back('\0');
        parts.text.assign(fixture.text.begin(), fixture.text.end());
        parts.text.push_back('\0');
    }
    QByteArray bytes;
    if (!encode(fixture, parts, &bytes))
        throw std::runtime_error("libpng could not write the fixture");
    return bytes;
}

} // namespace cmcheck::test
