#include "../bytesource.h"
#include "../pixelformat.h"
#include "byteorder.h"
#include "exifreader.h"
#include "formatreader.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <csetjmp>

#include <png.h>

namespace cmcheck {

namespace {

    constexpr std::array<std::uint8_t, 8> SIGNATURE { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    constexpr std::int64_t CHUNK_FRAME_BYTES = 12; // length, type and CRC around the data
    constexpr png_uint_32 LARGEST_SIZE = 0x7FFFFFFF; // the format's own limit
    // Text, ICC profiles and other chunks the probe does not need are stepped over unread;
    // a file of nothing but such chunks is given up after this many.
    constexpr int MAX_SKIPPED_CHUNKS = 100000;

    // Serves libpng the signature and only the chunks the probe needs: the critical ones
    // (IHDR, PLTE, the first IDAT's header) and tRNS, pHYs, eXIf. Plain data only: libpng
    // leaves its calls by longjmp.
    struct PngInput {
        ByteSource* bytes;
        std::int64_t passOffset; // next byte handed to libpng
        std::int64_t passRemaining; // bytes left of the signature or the current chunk
        std::int64_t nextChunk; // offset of the next chunk not yet looked at
        int skippedChunks;
    };

    // What the header says, copied out before the reader is destroyed.
    struct PngHeader {
        png_uint_32 width;
        png_uint_32 height;
        int bitDepth;
        int colourType;
        bool transparency;
        bool hasPhys;
        png_uint_32 physX;
        png_uint_32 physY;
        int physUnit;
        ExifFacts exif;
    };

    bool isWanted(std::span<const std::uint8_t> type)
    {
        static constexpr std::array<std::array<std::uint8_t, 4>, 3> WANTED_ANCILLARY { {
            { 't', 'R', 'N', 'S' },
            { 'p', 'H', 'Y', 's' },
            { 'e', 'X', 'I', 'f' },
        } };
        const bool critical = (type[0] & 0x20) == 0;
        return critical
            || std::any_of(WANTED_ANCILLARY.begin(), WANTED_ANCILLARY.end(),
                [&](const auto& wanted) { return startsWith(type, wanted); });
    }

    // Moves on to the next chunk libpng should see; false when the file ends first.
    bool nextWantedChunk(PngInput& input)
    {
        while (input.skippedChunks <= MAX_SKIPPED_CHUNKS) {
            std::array<std::uint8_t, 8> head {};
            if (!input.bytes->readExactly(input.nextChunk, head))
                return false;
            const std::int64_t chunkBytes = CHUNK_FRAME_BYTES + be32(head, 0);
            const std::int64_t chunkStart = input.nextChunk;
            input.nextChunk += chunkBytes;
            if (isWanted(std::span(head).subspan(4))) {
                input.passOffset = chunkStart;
                input.passRemaining = chunkBytes;
                return true;
            }
            ++input.skippedChunks;
        }
        return false;
    }

    void readData(png_structp png, png_bytep out, size_t length)
    {
        auto& input = *static_cast<PngInput*>(png_get_io_ptr(png));
        while (length > 0) {
            if (input.passRemaining == 0 && !nextWantedChunk(input))
                png_error(png, "file ends before the image data");
            const auto piece = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(length), input.passRemaining));
            if (!input.bytes->readExactly(input.passOffset, { out, piece }))
                png_error(png, "file ends inside a chunk");
            input.passOffset += static_cast<std::int64_t>(piece);
            input.passRemaining -= static_cast<std::int64_t>(piece);
            out += piece;
            length -= piece;
        }
    }

    [[noreturn]] void jumpOut(png_structp png, png_const_charp) { png_longjmp(png, 1); }

    // Damaged ancillary data only raises warnings; the probe reports nothing of them.
    void silence(png_structp, png_const_charp) { }

    // Reads the chunks before the image data. No object with a destructor lives in this
    // frame, as libpng leaves it by longjmp on any error.
    bool readInfo(PngInput& input, PngHeader& header)
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOut, silence);
        if (png == nullptr)
            return false;
        png_infop info = png_create_info_struct(png);
        if (info == nullptr) {
            png_destroy_read_struct(&png, nullptr, nullptr);
            return false;
        }
        if (setjmp(png_jmpbuf(png)) != 0) {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        png_set_read_fn(png, &input, readData);
        png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_QUIET_USE);
        png_set_user_limits(png, LARGEST_SIZE, LARGEST_SIZE);
        png_read_info(png, info);

        header.width = png_get_image_width(png, info);
        header.height = png_get_image_height(png, info);
        header.bitDepth = png_get_bit_depth(png, info);
        header.colourType = png_get_color_type(png, info);
        header.transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        header.hasPhys = png_get_pHYs(png, info, &header.physX, &header.physY, &header.physUnit) != 0;
        png_bytep exif = nullptr;
        png_uint_32 exifSize = 0;
        if (png_get_eXIf_1(png, info, &exifSize, &exif) != 0 && exif != nullptr)
            header.exif = readExif({ exif, exifSize });
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

    std::int32_t pixelFormatFor(const PngHeader& header)
    {
        if (header.transparency)
            return PixelFormat::ARGB_32BPP;
        switch (header.colourType) {
        case PNG_COLOR_TYPE_PALETTE:
            return header.bitDepth == 1 ? PixelFormat::INDEXED_1BPP
                : header.bitDepth == 4  ? PixelFormat::INDEXED_4BPP
                : header.bitDepth == 8  ? PixelFormat::INDEXED_8BPP
                                        : PixelFormat::ARGB_32BPP;
        case PNG_COLOR_TYPE_GRAY:
            return header.bitDepth == 1 ? PixelFormat::INDEXED_1BPP : PixelFormat::ARGB_32BPP;
        case PNG_COLOR_TYPE_RGB:
            return header.bitDepth == 8 ? PixelFormat::RGB_24BPP : PixelFormat::ARGB_32BPP;
        default:
            return PixelFormat::ARGB_32BPP;
        }
    }

} // namespace

bool isPng(std::span<const std::uint8_t> head) { return startsWith(head, SIGNATURE); }

ProbeResult readPng(ByteSource& source)
{
    PngInput input { &source, 0, static_cast<std::int64_t>(SIGNATURE.size()),
        static_cast<std::int64_t>(SIGNATURE.size()), 0 };
    PngHeader header {};
    if (!readInfo(input, header) || header.width == 0 || header.height == 0)
        return {};

    ProbeResult result;
    result.ok = true;
    result.widthPx = static_cast<std::int32_t>(header.width);
    result.heightPx = static_cast<std::int32_t>(header.height);
    result.pixelFormat = pixelFormatFor(header);
    if (header.hasPhys && header.physUnit == PNG_RESOLUTION_METER) {
        setResolution(result, header.physX * INCHES_PER_METRE, header.physY * INCHES_PER_METRE);
    } else {
        result.dpiX = DEFAULT_DPI;
        result.dpiY = DEFAULT_DPI;
    }
    applyOrientation(result, header.exif.orientation);
    return result;
}

} // namespace cmcheck
