#include "../bytesource.h"
#include "../pixelformat.h"
#include "../probebudget.h"
#include "byteorder.h"
#include "exifreader.h"
#include "formatreader.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>

#include <png.h>

namespace cmcheck {

namespace {

    constexpr std::array<std::uint8_t, 8> SIGNATURE { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    constexpr std::int64_t CHUNK_FRAME_BYTES = 12; // length, type and CRC around the data
    constexpr png_uint_32 LARGEST_SIZE = 0x7FFFFFFF; // the format's own limit

    // Serves libpng the signature and only the chunks the probe needs: the critical ones
    // (IHDR, PLTE, the first IDAT's header) and tRNS, pHYs, eXIf. Plain data only: libpng
    // leaves its calls by longjmp.
    struct PngInput {
        ByteSource* bytes;
        std::int64_t passOffset; // next byte handed to libpng
        std::int64_t passRemaining; // bytes left of the signature or the current chunk
        std::int64_t nextChunk; // offset of the next chunk not yet looked at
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

    bool isOneOf(std::span<const std::uint8_t> type, std::span<const std::array<std::uint8_t, 4>> types)
    {
        return std::any_of(
            types.begin(), types.end(), [&](const auto& known) { return startsWith(type, known); });
    }

    bool isCritical(std::span<const std::uint8_t> type) { return (type[0] & 0x20) == 0; }

    bool isWanted(std::span<const std::uint8_t> type)
    {
        static constexpr std::array<std::array<std::uint8_t, 4>, 3> WANTED_ANCILLARY { {
            { 't', 'R', 'N', 'S' },
            { 'p', 'H', 'Y', 's' },
            { 'e', 'X', 'I', 'f' },
        } };
        return isCritical(type) || isOneOf(type, WANTED_ANCILLARY);
    }

    // libpng reads a critical chunk it does not know through to its end, then rejects the file.
    bool isUnknownCritical(std::span<const std::uint8_t> type)
    {
        static constexpr std::array<std::array<std::uint8_t, 4>, 4> KNOWN_CRITICAL { {
            { 'I', 'H', 'D', 'R' },
            { 'P', 'L', 'T', 'E' },
            { 'I', 'D', 'A', 'T' },
            { 'I', 'E', 'N', 'D' },
        } };
        return isCritical(type) && !isOneOf(type, KNOWN_CRITICAL);
    }

    // Moves on to the next chunk libpng should see; false when the file ends first or holds a
    // critical chunk libpng cannot read. Text, ICC
    // profiles and other chunks the probe does not need are stepped over unread, each counted
    // against the probe's budget.
    bool nextWantedChunk(PngInput& input)
    {
        for (;;) {
            std::array<std::uint8_t, 8> head {};
            if (!input.bytes->readExactly(input.nextChunk, head))
                return false;
            const std::int64_t chunkBytes = CHUNK_FRAME_BYTES + be32(head, 0);
            const std::int64_t chunkStart = input.nextChunk;
            input.nextChunk += chunkBytes;
            const std::span<const std::uint8_t> type = std::span(head).subspan(4);
            if (isUnknownCritical(type))
                return false;
            if (isWanted(type)) {
                input.passOffset = chunkStart;
                input.passRemaining = chunkBytes;
                return true;
            }
            if (!input.bytes->chargeSkip())
                return false;
        }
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

    // libpng sizes some blocks by what a chunk declares: a file of a few hundred bytes can ask
    // for gigabytes. Anything beyond the budget is refused, which libpng reports as an error.
    png_voidp allocate(png_structp, png_alloc_size_t size)
    {
        return size <= ProbeBudget::LIBRARY_ALLOCATION ? std::malloc(size) : nullptr;
    }

    void release(png_structp, png_voidp block) { std::free(block); }

    // Damaged ancillary data only raises warnings; the probe reports nothing of them.
    void silence(png_structp, png_const_charp) { }

    // Reads the chunks before the image data. No object with a destructor lives in this
    // frame, as libpng leaves it by longjmp on any error.
    bool readInfo(PngInput& input, PngHeader& header)
    {
        png_structp png = png_create_read_struct_2(
            PNG_LIBPNG_VER_STRING, nullptr, jumpOut, silence, nullptr, allocate, release);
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
        png_set_chunk_malloc_max(png, ProbeBudget::LIBRARY_ALLOCATION);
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
        static_cast<std::int64_t>(SIGNATURE.size()) };
    PngHeader header {};
    if (!readInfo(input, header) || header.width == 0 || header.height == 0)
        return {};

    ProbeResult result;
    result.ok = true;
    result.widthPx = static_cast<std::int32_t>(header.width);
    result.heightPx = static_cast<std::int32_t>(header.height);
    result.pixelFormat = pixelFormatFor(header);
    if (header.hasPhys && header.physUnit == PNG_RESOLUTION_METER) {
        setResolution(result, header.physX * INCHES_PER_METRE, header.physY * INCHES_PER_METRE,
            ResolutionSource::Png, ResolutionUnit::Metre);
    } else {
        result.dpiX = DEFAULT_DPI;
        result.dpiY = DEFAULT_DPI;
    }
    applyOrientation(result, header.exif.orientation);
    return result;
}

} // namespace cmcheck
