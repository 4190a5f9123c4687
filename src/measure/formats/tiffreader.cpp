#include "../bytesource.h"
#include "../pixelformat.h"
#include "../probebudget.h"
#include "byteorder.h"
#include "formatreader.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <tiffio.h>

namespace cmcheck {

namespace {

    // Caps any single allocation libtiff makes for one tag, so a hostile count cannot ask for
    // gigabytes. The fields the probe needs are far smaller.
    constexpr auto MAX_TIFF_ALLOCATION = static_cast<tmsize_t>(ProbeBudget::LIBRARY_ALLOCATION);

    // libtiff refuses directories with more entries than this; the raw reader does the same.
    constexpr std::uint64_t MAX_DIRECTORY_ENTRIES = 4096;

    constexpr std::uint16_t TAG_X_RESOLUTION = 282;
    constexpr std::uint16_t TAG_Y_RESOLUTION = 283;
    constexpr std::uint16_t TYPE_RATIONAL = 5;
    constexpr std::uint16_t TYPE_SRATIONAL = 10;

    // Bytes laid over the file at `offset` where libtiff reads them (see trimmedDirectory).
    struct Overlay {
        std::int64_t offset = 0;
        std::vector<std::uint8_t> bytes {};
    };

    struct TiffStream {
        ByteSource& source;
        Overlay overlay {};
        std::int64_t position = 0;
    };

    tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
    {
        auto* stream = static_cast<TiffStream*>(handle);
        if (size <= 0)
            return 0;
        const std::span out(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(size));
        const std::size_t got = stream->source.readAt(stream->position, out);
        const Overlay& overlay = stream->overlay;
        const std::int64_t begin = std::max(stream->position, overlay.offset);
        const std::int64_t end = std::min(stream->position + static_cast<std::int64_t>(got),
            overlay.offset + static_cast<std::int64_t>(overlay.bytes.size()));
        if (begin < end) {
            std::copy(overlay.bytes.begin() + (begin - overlay.offset),
                overlay.bytes.begin() + (end - overlay.offset), out.begin() + (begin - stream->position));
        }
        stream->position += static_cast<std::int64_t>(got);
        return static_cast<tmsize_t>(got);
    }

    tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }

    toff_t seekProc(thandle_t handle, toff_t offset, int whence)
    {
        auto* stream = static_cast<TiffStream*>(handle);
        constexpr auto FAILED = static_cast<toff_t>(-1);
        constexpr auto LIMIT = static_cast<toff_t>(std::numeric_limits<std::int64_t>::max());
        toff_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<toff_t>(stream->position);
        else if (whence == SEEK_END)
            base = static_cast<toff_t>(std::max<std::int64_t>(stream->source.size(), 0));
        else if (whence != SEEK_SET)
            return FAILED;
        if (offset > LIMIT || base > LIMIT - offset)
            return FAILED;
        stream->position = static_cast<std::int64_t>(base + offset);
        return base + offset;
    }

    int closeProc(thandle_t) { return 0; }

    toff_t sizeProc(thandle_t handle)
    {
        const std::int64_t size = static_cast<TiffStream*>(handle)->source.size();
        return size > 0 ? static_cast<toff_t>(size) : 0;
    }

    int mapProc(thandle_t, void**, toff_t*) { return 0; }

    void unmapProc(thandle_t, void*, toff_t) { }

    // Damaged files are routine for the probe: libtiff's complaints are dropped for this handle
    // only (returning 1 keeps them from the process-wide handlers too).
    int ignoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

    struct TiffCloser {
        void operator()(TIFF* tiff) const { TIFFClose(tiff); }
    };

    // Reads n-byte unsigned integers in the file's byte order; the caller has checked bounds.
    struct TiffOrder {
        bool bigEndian = false;

        [[nodiscard]] std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) const
        {
            return bigEndian ? be16(b, at) : le16(b, at);
        }
        [[nodiscard]] std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) const
        {
            return bigEndian ? be32(b, at) : le32(b, at);
        }
        [[nodiscard]] std::uint64_t u64(std::span<const std::uint8_t> b, std::size_t at) const
        {
            if (bigEndian)
                return be64(b, at);
            return static_cast<std::uint64_t>(le32(b, at))
                | (static_cast<std::uint64_t>(le32(b, at + 4)) << 32);
        }
    };

    // One RATIONAL or SRATIONAL value, taken as double: a zero denominator gives 0 (unusable).
    [[nodiscard]] double rationalValue(std::uint32_t numerator, std::uint32_t denominator, bool isSigned)
    {
        if (denominator == 0)
            return 0.0;
        if (isSigned) {
            return static_cast<double>(static_cast<std::int32_t>(numerator))
                / static_cast<double>(static_cast<std::int32_t>(denominator));
        }
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }

    // libtiff keeps XResolution and YResolution as floats; the probe computes in double from the
    // stored rationals. Reads them from the directory libtiff has just read (classic or BigTIFF,
    // either byte order). Empty when either is missing or stored as another type.
    [[nodiscard]] std::optional<std::pair<double, double>> readRawResolution(
        ByteSource& source, std::uint64_t directoryOffset)
    {
        std::array<std::uint8_t, 4> header {};
        if (!source.readExactly(0, header))
            return std::nullopt;
        const TiffOrder order { header[0] == 'M' };
        const bool bigTiff = order.u16(header, 2) == 43;
        const std::size_t countSize = bigTiff ? 8 : 2;
        const std::size_t entrySize = bigTiff ? 20 : 12;
        if (directoryOffset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        const auto start = static_cast<std::int64_t>(directoryOffset);

        std::array<std::uint8_t, 8> countBytes {};
        if (!source.readExactly(start, std::span(countBytes).first(countSize)))
            return std::nullopt;
        const std::uint64_t count = bigTiff ? order.u64(countBytes, 0) : order.u16(countBytes, 0);
        if (count == 0 || count > MAX_DIRECTORY_ENTRIES)
            return std::nullopt;
        std::vector<std::uint8_t> entries(static_cast<std::size_t>(count) * entrySize);
        if (!source.readExactly(start + static_cast<std::int64_t>(countSize), entries))
            return std::nullopt;

        std::optional<double> x;
        std::optional<double> y;
        const std::span<const std::uint8_t> table(entries);
        for (std::size_t at = 0; at < entries.size(); at += entrySize) {
            const std::uint16_t tag = order.u16(table, at);
            if (tag != TAG_X_RESOLUTION && tag != TAG_Y_RESOLUTION)
                continue;
            const std::uint16_t type = order.u16(table, at + 2);
            const std::uint64_t valueCount = bigTiff ? order.u64(table, at + 4) : order.u32(table, at + 4);
            if ((type != TYPE_RATIONAL && type != TYPE_SRATIONAL) || valueCount == 0)
                return std::nullopt;
            // Eight bytes of value: inline in a BigTIFF entry, behind an offset in a classic one.
            std::array<std::uint8_t, 8> value {};
            if (bigTiff) {
                std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(at + 12), 8, value.begin());
            } else if (!source.readExactly(order.u32(table, at + 8), value)) {
                return std::nullopt;
            }
            const double v = rationalValue(order.u32(value, 0), order.u32(value, 4), type == TYPE_SRATIONAL);
            (tag == TAG_X_RESOLUTION ? x : y) = v;
        }
        if (!x || !y)
            return std::nullopt;
        return std::pair(*x, *y);
    }

    // Tags libtiff's directory reader needs to accept the first page, set up its codec and give
    // the fields the probe reports (size, layout, resolution unit, orientation), in ascending
    // order. Their data are a few KiB at most.
    constexpr auto NEEDED_TAGS = std::to_array<std::uint16_t>({ 254, 255, 256, 257, 258, 259, 262, 263, 266,
        273, 274, 277, 278, 279, 280, 281, 282, 283, 284, 296, 317, 320, 322, 323, 324, 325, 332, 334, 338,
        339, 340, 341, 347, 512, 513, 514, 515, 517, 518, 519, 520, 521, 529, 530, 531, 532, 32995 });
    static_assert(std::is_sorted(NEEDED_TAGS.begin(), NEEDED_TAGS.end()));

    // The first directory as libtiff is shown it: only the entries of NEEDED_TAGS, moved up, and
    // the count to match. libtiff loads the data of every entry it sees, and text, ICC profiles,
    // XMP, Photoshop layers and private tags can run to hundreds of megabytes (or one block of
    // data named by hundreds of tags). Empty when nothing is left out or the directory cannot be
    // read (libtiff then sees the file as it is).
    [[nodiscard]] Overlay trimmedDirectory(ByteSource& source)
    {
        std::array<std::uint8_t, 16> header {};
        const std::size_t headerBytes = source.readAt(0, header);
        if (headerBytes < 8)
            return {};
        const TiffOrder order { header[0] == 'M' };
        const bool bigTiff = order.u16(header, 2) == 43;
        if (bigTiff && headerBytes < 16)
            return {};
        const std::uint64_t directory = bigTiff ? order.u64(header, 8) : order.u32(header, 4);
        const std::size_t countSize = bigTiff ? 8 : 2;
        const std::size_t entrySize = bigTiff ? 20 : 12;
        const std::size_t offsetSize = bigTiff ? 8 : 4;
        if (directory > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return {};
        const auto start = static_cast<std::int64_t>(directory);

        std::array<std::uint8_t, 8> countBytes {};
        if (!source.readExactly(start, std::span(countBytes).first(countSize)))
            return {};
        const std::uint64_t count = bigTiff ? order.u64(countBytes, 0) : order.u16(countBytes, 0);
        if (count == 0 || count > MAX_DIRECTORY_ENTRIES)
            return {};
        const std::size_t entriesBytes = static_cast<std::size_t>(count) * entrySize;
        std::vector<std::uint8_t> original
            = source.bytesAt(start + static_cast<std::int64_t>(countSize), entriesBytes + offsetSize);
        if (original.size() < entriesBytes)
            return {};
        original.resize(entriesBytes + offsetSize); // no next-directory offset in the file: none

        Overlay trimmed { start, std::vector<std::uint8_t>(countSize) };
        std::uint64_t kept = 0;
        for (std::size_t at = 0; at < entriesBytes; at += entrySize) {
            if (std::binary_search(NEEDED_TAGS.begin(), NEEDED_TAGS.end(), order.u16(original, at))) {
                trimmed.bytes.insert(trimmed.bytes.end(), original.begin() + static_cast<std::ptrdiff_t>(at),
                    original.begin() + static_cast<std::ptrdiff_t>(at + entrySize));
                ++kept;
            }
        }
        if (kept == count)
            return {};
        trimmed.bytes.insert(
            trimmed.bytes.end(), original.end() - static_cast<std::ptrdiff_t>(offsetSize), original.end());
        for (std::size_t i = 0; i < countSize; ++i) {
            const std::size_t shift = 8 * (order.bigEndian ? countSize - 1 - i : i);
            trimmed.bytes[i] = static_cast<std::uint8_t>(kept >> shift);
        }
        return trimmed;
    }

    // The GDI+ code for a TIFF layout. Beyond the usual layouts (RGB, RGBA, gray, palette and CMYK
    // at their common depths): 2-bit gray or palette fits 4bppIndexed; gray with alpha and every
    // other depth (e.g. 32-bit float) decode to 32bppARGB; YCbCr, Lab and other three-colour
    // models count as RGB; CMYK with extra channels counts as CMYK.
    [[nodiscard]] std::int32_t tiffPixelFormat(
        std::uint16_t photometric, std::uint16_t samples, std::uint16_t bits)
    {
        switch (photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            if (samples > 1)
                return PixelFormat::ARGB_32BPP;
            [[fallthrough]];
        case PHOTOMETRIC_PALETTE:
            if (bits == 1)
                return PixelFormat::INDEXED_1BPP;
            if (bits == 2 || bits == 4)
                return PixelFormat::INDEXED_4BPP;
            if (bits == 8)
                return PixelFormat::INDEXED_8BPP;
            return PixelFormat::ARGB_32BPP;
        case PHOTOMETRIC_SEPARATED:
            if (bits == 16)
                return PixelFormat::RGB_48BPP;
            return bits == 8 ? PixelFormat::CMYK_32BPP : PixelFormat::ARGB_32BPP;
        default:
            if (bits == 16)
                return PixelFormat::RGB_48BPP;
            if (bits > 8)
                return PixelFormat::ARGB_32BPP;
            return samples >= 4 ? PixelFormat::ARGB_32BPP : PixelFormat::RGB_24BPP;
        }
    }

} // namespace

bool isTiff(std::span<const std::uint8_t> head)
{
    // "II" or "MM", then 42 (classic) or 43 (BigTIFF) in that byte order.
    if (head.size() < 4)
        return false;
    if (head[0] == 'I' && head[1] == 'I')
        return head[3] == 0 && (head[2] == 42 || head[2] == 43);
    if (head[0] == 'M' && head[1] == 'M')
        return head[2] == 0 && (head[3] == 42 || head[3] == 43);
    return false;
}

ProbeResult readTiff(ByteSource& source)
{
    TiffStream stream { source, trimmedDirectory(source) };
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return {};
    TIFFOpenOptionsSetErrorHandlerExtR(options, ignoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreMessage, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MAX_TIFF_ALLOCATION);
    // r: read only the header and the first directory; m: no memory map; c: no strip chopping;
    // O: strip and tile offset arrays are loaded on demand (never, here), not with the directory.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("picture", "rmcO", &stream, readProc,
        writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc, options));
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return {};

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1
        || TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1)
        return {};
    constexpr auto MAX_SIDE = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE)
        return {};

    std::uint16_t samples = 1;
    std::uint16_t bits = 1;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    std::uint16_t photometric = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric) != 1)
        photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;

    ProbeResult result;
    result.ok = true;
    result.widthPx = static_cast<std::int32_t>(width);
    result.heightPx = static_cast<std::int32_t>(height);
    result.pixelFormat = tiffPixelFormat(photometric, samples, bits);

    double dpiX = 0.0;
    double dpiY = 0.0;
    if (const auto raw = readRawResolution(source, TIFFCurrentDirOffset(tiff.get()))) {
        std::tie(dpiX, dpiY) = *raw;
    } else {
        // The raw directory did not give both rationals: take libtiff's float values, if any.
        float x = 0.0F;
        float y = 0.0F;
        if (TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &x) == 1
            && TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &y) == 1) {
            dpiX = x;
            dpiY = y;
        }
    }
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_CENTIMETER) {
        dpiX *= CM_PER_INCH_EXACT;
        dpiY *= CM_PER_INCH_EXACT;
    }
    setResolution(result, dpiX, dpiY, ResolutionSource::Tiff,
        unit == RESUNIT_CENTIMETER ? ResolutionUnit::Centimetre : ResolutionUnit::Inch);

    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    applyOrientation(result, orientation);
    return result;
}

} // namespace cmcheck
