#include "../bytesource.h"
#include "../pixelformat.h"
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
    // gigabytes. Tags beyond it are dropped; the fields the probe needs are far smaller.
    constexpr tmsize_t MAX_TIFF_ALLOCATION = 16 * 1024 * 1024;

    // libtiff refuses directories with more entries than this; the raw reader does the same.
    constexpr std::uint64_t MAX_DIRECTORY_ENTRIES = 4096;

    constexpr std::uint16_t TAG_X_RESOLUTION = 282;
    constexpr std::uint16_t TAG_Y_RESOLUTION = 283;
    constexpr std::uint16_t TYPE_RATIONAL = 5;
    constexpr std::uint16_t TYPE_SRATIONAL = 10;

    struct TiffStream {
        ByteSource& source;
        std::int64_t position = 0;
    };

    tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
    {
        auto* stream = static_cast<TiffStream*>(handle);
        if (size <= 0)
            return 0;
        const std::size_t got = stream->source.readAt(
            stream->position, std::span(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(size)));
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
    TiffStream stream { source };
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
    setResolution(result, dpiX, dpiY);

    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    applyOrientation(result, orientation);
    return result;
}

} // namespace cmcheck
