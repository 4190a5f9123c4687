/*
 * Turns a TIFF on a QIODevice into rows of samples, with libtiff decoding through the callbacks
 * here. openTiffRows first weighs the directory's values against the limits, then TiffRows::open
 * takes the size, the EXIF texts, the sample layout and the buffers in that order, each step using
 * members set before it. After that readRow and readRow8 hand out rows from top to bottom, sharing
 * one row counter and one band buffer that bandHolding refills as the rows advance. A band that
 * fails to read ends the picture for both.
 */
#include "picturerows.h"
#include "tiffvalues.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include <tiffio.h>

namespace cmcheck {

namespace {

    // A device error comes back as zero bytes, so libtiff sees the same short read as at the end
    // of the file.
    tmsize_t readProc(thandle_t handle, void* buffer, tmsize_t size)
    {
        const qint64 got = static_cast<QIODevice*>(handle)->read(static_cast<char*>(buffer), size);
        return got < 0 ? 0 : static_cast<tmsize_t>(got);
    }

    // Nothing is ever written; libtiff wants the callback even for a file opened for reading.
    tmsize_t writeProc(thandle_t, void*, tmsize_t) { return 0; }

    toff_t seekProc(thandle_t handle, toff_t offset, int whence)
    {
        auto* file = static_cast<QIODevice*>(handle);
        constexpr auto FAILED = static_cast<toff_t>(-1);
        toff_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<toff_t>(file->pos());
        else if (whence == SEEK_END)
            base = static_cast<toff_t>(std::max<qint64>(file->size(), 0));
        // Checked before adding, so the sum fits a qint64. base is at most that maximum, so the
        // subtraction cannot wrap. A negative offset arrives as a huge unsigned number and fails
        // here too.
        if (offset > static_cast<toff_t>(std::numeric_limits<qint64>::max()) - base)
            return FAILED;
        const qint64 to = static_cast<qint64>(base) + static_cast<qint64>(offset);
        // Seeking past the end is allowed; the read there finds nothing.
        if (!file->seek(std::min(to, file->size())))
            return FAILED;
        // The position asked for, not the clamped one: seeking to 500 in a file of 300 bytes
        // leaves the device at 300 and reports 500.
        return static_cast<toff_t>(to);
    }

    // The device belongs to the caller, so TIFFClose leaves it open.
    int closeProc(thandle_t) { return 0; }

    toff_t sizeProc(thandle_t handle)
    {
        return static_cast<toff_t>(std::max<qint64>(static_cast<QIODevice*>(handle)->size(), 0));
    }

    // Zero means no mapping, which sends libtiff to readProc for its data.
    int mapProc(thandle_t, void**, toff_t*) { return 0; }
    void unmapProc(thandle_t, void*, toff_t) { }

    // libtiff's messages go nowhere: a file it cannot read simply has no rows.
    int ignoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

    // The text fields of a TIFF's first directory and of its EXIF directory that say when and
    // with what a picture was taken.
    constexpr std::array<std::uint16_t, 5> IFD0_TEXTS { 271, 272, 306, 315, 33432 }; // Make … Copyright
    // Ascending, like the list above: textFields keeps this order and directory() writes it out,
    // while TIFF wants the entries of a directory sorted by tag.
    constexpr std::array<std::uint16_t, 9> EXIF_TEXTS {
        36867, 36868, 37520, 37521, 37522, // DateTimeOriginal, Digitized, SubSecTime…
        42033, 42035, 42036, 42037, // body serial number, lens make, model, serial number
    };

    struct TextField {
        std::uint16_t tag = 0;
        QByteArray text; // with its closing zero
    };

    // Low byte first on any host, to match the "II" header that exifBlock writes. Only the low 16
    // bits count: 34665, or 0x8769, becomes the bytes 69 87.
    void put16(QByteArray& out, std::uint32_t value)
    {
        out.append(static_cast<char>(value & 0xFFU)).append(static_cast<char>((value >> 8U) & 0xFFU));
    }

    void put32(QByteArray& out, std::uint32_t value)
    {
        put16(out, value & 0xFFFFU);
        put16(out, value >> 16U);
    }

    // One little-endian directory of ASCII entries at offset at, its values after it; exifAt is
    // the offset of the EXIF directory for a pointer entry, 0 for none.
    QByteArray directory(const std::vector<TextField>& fields, std::uint32_t at, std::uint32_t exifAt)
    {
        constexpr std::uint16_t EXIF_POINTER = 34665;
        const auto entries = static_cast<std::uint32_t>(fields.size() + (exifAt != 0 ? 1 : 0));
        // Where the values begin: after the entry count (2 bytes), the entries (12 each) and the
        // offset of the next directory (4). Two entries at offset 8 put the first value at 8 + 2 +
        // 24 + 4 = 38.
        std::uint32_t value = at + 2 + entries * 12 + 4;
        QByteArray out;
        QByteArray values;
        put16(out, entries);
        for (const TextField& field : fields) {
            const auto count = static_cast<std::uint32_t>(field.text.size());
            put16(out, field.tag);
            put16(out, 2); // ASCII
            put32(out, count);
            // TIFF keeps a value of up to four bytes in the entry itself, in place of an offset. A
            // two-digit text with its zero has count 3 and is padded to four bytes.
            if (count <= 4) {
                out.append(field.text.leftJustified(4, '\0'));
            } else {
                put32(out, value + static_cast<std::uint32_t>(values.size()));
                values.append(field.text);
                // Values start at even offsets, as TIFF asks. The padding byte is not part of the
                // entry's count.
                if (values.size() % 2 != 0)
                    values.append('\0');
            }
        }
        // Written last because its tag is higher than the other tags of the first directory, which
        // keeps the entries sorted.
        if (exifAt != 0) {
            put16(out, EXIF_POINTER);
            put16(out, 4); // LONG
            put32(out, 1);
            put32(out, exifAt);
        }
        // No further directory follows this one.
        put32(out, 0);
        return out + values;
    }

    // The fields as an EXIF block (from "Exif\0\0"); empty when there are none.
    QByteArray exifBlock(const std::vector<TextField>& first, const std::vector<TextField>& exif)
    {
        if (first.empty() && exif.empty())
            return {};
        // Offsets count from the "II" of the header, not from "Exif": four bytes of byte order and
        // magic number, then four for this offset.
        constexpr std::uint32_t FIRST_AT = 8;
        // The first directory's size does not depend on where the EXIF directory is.
        const auto firstSize
            = static_cast<std::uint32_t>(directory(first, FIRST_AT, exif.empty() ? 0 : 1).size());
        // The EXIF directory follows the first one and its values directly. The 1 passed above
        // only makes room for the pointer entry. With one text of six bytes, the first directory
        // takes 2 + 24 + 4 + 6 = 36 bytes, so this is 44.
        const std::uint32_t exifAt = exif.empty() ? 0 : FIRST_AT + firstSize;
        // The length is given because the text holds zeros, at which a plain C string would end:
        // six bytes of "Exif" marker and four of TIFF header.
        QByteArray block("Exif\0\0II*\0", 10);
        put32(block, FIRST_AT);
        block += directory(first, FIRST_AT, exifAt);
        if (!exif.empty())
            block += directory(exif, exifAt, 0);
        return block;
    }

    // The text fields among tags of the current directory, each shorter than MOST_TEXT bytes.
    std::vector<TextField> textFields(TIFF* tiff, const auto& tags)
    {
        constexpr qsizetype MOST_TEXT = 1024;
        std::vector<TextField> fields;
        for (const std::uint16_t tag : tags) {
            // The type is asked first because TIFFGetField writes through untyped variable
            // arguments: for a field that is not ASCII it would store something other than a char
            // pointer in text.
            const TIFFField* known = TIFFFieldWithTag(tiff, tag);
            char* text = nullptr;
            if (known == nullptr || TIFFFieldDataType(known) != TIFF_ASCII
                || TIFFGetField(tiff, tag, &text) != 1 || text == nullptr)
                continue;
            // Copied, as the text belongs to libtiff's current directory and readExif moves to
            // another one afterwards.
            const QByteArray value(text, static_cast<qsizetype>(qstrnlen(text, MOST_TEXT)));
            // A text that reaches the limit is dropped, not cut. The zero is put back because the
            // count of an ASCII entry includes it.
            if (!value.isEmpty() && value.size() < MOST_TEXT)
                fields.push_back({ tag, value + '\0' });
        }
        return fields;
    }

    struct TiffCloser {
        void operator()(TIFF* tiff) const { TIFFClose(tiff); }
    };

    // Keeps a reference to the device, which must outlive the rows: libtiff reads from it for each
    // new band. The rows can be read only once open has returned Opened.
    class TiffRows final : public PictureRows {
    public:
        explicit TiffRows(QIODevice& file)
            : m_file(file)
        {
        }

        RowsOutcome open(const RowLimits& limits);
        bool readRow(std::uint16_t* samples) override;
        bool readRow8(std::uint8_t* samples) override;

    private:
        // The row y into the band, reading the next band (or scanline) when y is past it.
        bool bandHolding(int y);
        RowsOutcome chooseLayout();
        // The date and camera fields into the layout, the first directory current again after.
        bool readExif(const RowLimits& limits);
        RowsOutcome prepareReading(const RowLimits& limits);
        bool readBand(int first);
        [[nodiscard]] std::uint16_t sample(const std::uint8_t* row, std::size_t index) const;

        QIODevice& m_file;
        std::unique_ptr<TIFF, TiffCloser> m_tiff;
        std::uint16_t m_bits = 8;
        std::uint16_t m_samplesPerPixel = 1;
        std::uint16_t m_photometric = PHOTOMETRIC_MINISBLACK;
        bool m_separate = false;
        int m_colourSamples = 1; // as stored: one for a palette index
        int m_alphaSample = -1; // among the samples of a pixel; -1 for none
        bool m_associated = false; // alpha premultiplied in the file
        // The three colour tables belong to libtiff and hold only while the first directory stays
        // current, so nothing may change the directory after chooseLayout.
        std::array<std::uint16_t*, 3> m_palette {};

        bool m_scanlines = false; // contiguous strips, read a scanline at a time
        // Contiguous 8- or 16-bit samples, each one handed out (grey, RGB, CMYK, straight alpha).
        bool m_plain = false;
        bool m_tiled = false;
        std::uint32_t m_tileWidth = 0;
        int m_bandHeight = 1; // rows per strip or per tile
        std::size_t m_stride = 0; // bytes from one row of a plane in the band to the next
        std::vector<std::vector<std::uint8_t>> m_band; // one per plane
        // One decoded tile, before its rows are copied to their place in the band.
        std::vector<std::uint8_t> m_tile;
        // The picture row at the top of the band; -1 until a band is read.
        int m_bandFirst = -1;
        // The next row to hand out; set to the height when a band fails, so later calls return
        // false.
        int m_next = 0;
    };

    RowsOutcome TiffRows::chooseLayout()
    {
        TIFF* tiff = m_tiff.get();
        std::uint16_t format = SAMPLEFORMAT_UINT;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &m_bits);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &m_samplesPerPixel);
        std::uint16_t planar = PLANARCONFIG_CONTIG;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
        // With a single sample per pixel the two arrangements are the same, so such a file takes
        // the simpler contiguous path.
        m_separate = planar == PLANARCONFIG_SEPARATE && m_samplesPerPixel > 1;
        // Unlike the fields above, this one has no default to fall back on.
        if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &m_photometric) != 1)
            return RowsOutcome::Unsupported;
        std::uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
        if (format != SAMPLEFORMAT_UINT || compression == COMPRESSION_OJPEG)
            return RowsOutcome::Unsupported;
        if (m_photometric == PHOTOMETRIC_YCBCR) {
            // libjpeg turns JPEG-coded YCbCr into RGB; other YCbCr is left to another decoder.
            if (compression != COMPRESSION_JPEG || m_separate
                || TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) != 1)
                return RowsOutcome::Unsupported;
            // From here on the samples count as RGB. The colour mode must be set before
            // prepareReading, because the scanline and tile sizes that libtiff reports depend on
            // it.
            m_photometric = PHOTOMETRIC_RGB;
        }
        const bool fewBits = m_bits == 1 || m_bits == 2 || m_bits == 4;
        switch (m_photometric) {
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE:
            m_layout.colours = RowColours::Grey;
            m_colourSamples = 1;
            if (!fewBits && m_bits != 8 && m_bits != 16)
                return RowsOutcome::Unsupported;
            break;
        case PHOTOMETRIC_PALETTE: {
            m_layout.colours = RowColours::Rgb;
            m_colourSamples = 1;
            // At most 8 bits, so an index cannot pass the end of a colour table, which has 2 to
            // the power of m_bits entries.
            if ((!fewBits && m_bits != 8)
                || TIFFGetField(tiff, TIFFTAG_COLORMAP, &m_palette[0], &m_palette[1], &m_palette[2]) != 1)
                return RowsOutcome::Unsupported;
            break;
        }
        case PHOTOMETRIC_RGB:
            m_layout.colours = RowColours::Rgb;
            m_colourSamples = 3;
            if (m_bits != 8 && m_bits != 16)
                return RowsOutcome::Unsupported;
            break;
        case PHOTOMETRIC_SEPARATED: {
            std::uint16_t inks = INKSET_CMYK;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
            m_layout.colours = RowColours::Cmyk;
            m_colourSamples = 4;
            if (inks != INKSET_CMYK || (m_bits != 8 && m_bits != 16))
                return RowsOutcome::Unsupported;
            break;
        }
        default:
            return RowsOutcome::Unsupported;
        }
        // The file contradicts itself, such as RGB with two samples per pixel, so it is unreadable
        // and not merely unsupported.
        if (m_samplesPerPixel < m_colourSamples)
            return RowsOutcome::Unreadable;
        std::uint16_t extraCount = 0;
        std::uint16_t* extras = nullptr;
        // Only the first extra sample can be alpha, and only when the file declares it so. Other
        // extra samples stay in the pixel and are skipped in reading.
        if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extras) == 1 && extras != nullptr
            && extraCount > 0 && m_colourSamples + extraCount <= m_samplesPerPixel
            && (extras[0] == EXTRASAMPLE_ASSOCALPHA || extras[0] == EXTRASAMPLE_UNASSALPHA)) {
            // Extra samples follow the colours, so alpha is sample 3 for RGB and 4 for CMYK.
            m_alphaSample = m_colourSamples;
            m_associated = extras[0] == EXTRASAMPLE_ASSOCALPHA;
            m_layout.alpha = true;
        }
        std::uint32_t length = 0;
        void* profile = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &profile) == 1 && profile != nullptr)
            m_layout.iccProfile
                = QByteArray(static_cast<const char*>(profile), static_cast<qsizetype>(length));
        return RowsOutcome::Opened;
    }

    RowsOutcome TiffRows::prepareReading(const RowLimits& limits)
    {
        TIFF* tiff = m_tiff.get();
        const auto height = static_cast<std::uint32_t>(m_layout.size.height());
        const std::size_t planes = m_separate ? m_samplesPerPixel : 1;
        m_tiled = TIFFIsTiled(tiff) != 0;
        std::uint64_t bandBytes = 0;
        if (m_tiled) {
            std::uint32_t tileHeight = 0;
            // A tile may reach past the picture's edges; the band's size is checked below.
            if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &m_tileWidth) != 1
                || TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight) != 1 || m_tileWidth == 0
                || tileHeight == 0)
                return RowsOutcome::Unreadable;
            const std::uint64_t tileRow = TIFFTileRowSize64(tiff);
            // Tiles needed for the width, rounded up: 1000 pixels in tiles of 256 take (1000 +
            // 255) / 256 = 4.
            const std::uint64_t across
                = (static_cast<std::uint64_t>(m_layout.size.width()) + m_tileWidth - 1) / m_tileWidth;
            m_bandHeight = static_cast<int>(tileHeight);
            // A row of the band spans whole tiles, so the last tile of a row can be copied at full
            // width even where it reaches past the picture.
            m_stride = static_cast<std::size_t>(tileRow * across);
            bandBytes = planes * m_stride * tileHeight + TIFFTileSize64(tiff);
        } else {
            // The default is the largest 32-bit number, meaning one strip for the whole picture;
            // the clamp below brings it down to the height before it becomes an int.
            std::uint32_t rowsPerStrip = height;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
            // Separate planes need a whole strip of each plane in memory, since one row of pixels
            // draws on all of them.
            m_scanlines = !m_separate;
            m_bandHeight
                = m_scanlines ? 1 : static_cast<int>(std::clamp<std::uint32_t>(rowsPerStrip, 1, height));
            m_stride = static_cast<std::size_t>(TIFFScanlineSize64(tiff));
            bandBytes = planes * m_stride * static_cast<std::uint64_t>(m_bandHeight);
        }
        // The bytes that one row of pixels fills, rounded up: ten one-bit samples take (10 + 7) /
        // 8 = 2. For contiguous samples the row readers rely on the stride being at least this.
        const std::uint64_t needed
            = (static_cast<std::uint64_t>(m_layout.size.width()) * m_samplesPerPixel * m_bits + 7) / 8;
        if (m_stride == 0 || (!m_separate && m_stride < needed))
            return RowsOutcome::Unreadable;
        // Compared before the buffers are allocated, with the single tile's buffer counted in for
        // a tiled file.
        if (bandBytes > static_cast<std::uint64_t>(limits.bufferBytes))
            return RowsOutcome::TooLarge;
        // True when a stored row already has the order and meaning of a row handed out. Equal
        // sample and channel counts rule out extra samples that would have to be skipped.
        m_plain = !m_separate && (m_bits == 8 || m_bits == 16) && m_samplesPerPixel == m_layout.channels()
            && !m_associated && m_photometric != PHOTOMETRIC_PALETTE
            && m_photometric != PHOTOMETRIC_MINISWHITE;
        m_band.assign(planes, std::vector<std::uint8_t>(m_stride * static_cast<std::size_t>(m_bandHeight)));
        if (m_tiled)
            m_tile.resize(static_cast<std::size_t>(TIFFTileSize64(tiff)));
        return RowsOutcome::Opened;
    }

    RowsOutcome TiffRows::open(const RowLimits& limits)
    {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr)
            return RowsOutcome::Unreadable;
        TIFFOpenOptionsSetErrorHandlerExtR(options, ignoreMessage, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreMessage, nullptr);
        // Also bounds each single allocation that libtiff makes for itself.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(limits.bufferBytes));
        // r: read; m: no memory map (strips too large are chopped into rows of their own).
        m_tiff.reset(TIFFClientOpenExt("picture", "rm", &m_file, readProc, writeProc, seekProc, closeProc,
            sizeProc, mapProc, unmapProc, options));
        TIFFOpenOptionsFree(options);
        if (!m_tiff)
            return RowsOutcome::Unreadable;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        if (TIFFGetField(m_tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1
            || TIFFGetField(m_tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0)
            return RowsOutcome::Unreadable;
        // Multiplied in 64 bits: 70000 by 70000 is 4.9 billion, more than 32 bits hold.
        if (std::uint64_t { width } * height > static_cast<std::uint64_t>(limits.pixels))
            return RowsOutcome::TooLarge;
        m_layout.size = QSize(static_cast<int>(width), static_cast<int>(height));
        // Must come before chooseLayout: visiting the EXIF directory and returning loads the first
        // one anew, which would undo the JPEG colour mode and free the colour tables.
        if (limits.exif && !readExif(limits))
            return RowsOutcome::Unreadable;
        const RowsOutcome layout = chooseLayout();
        if (layout != RowsOutcome::Opened)
            return layout;
        return prepareReading(limits);
    }

    // An EXIF directory that is missing, too large or unreadable only leaves its texts out. False
    // means that the first directory could not be made current again, without which no row can be
    // read.
    bool TiffRows::readExif(const RowLimits& limits)
    {
        TIFF* tiff = m_tiff.get();
        const std::vector<TextField> first = textFields(tiff, IFD0_TEXTS);
        std::vector<TextField> exif;
        std::uint64_t exifAt = 0;
        if (TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exifAt) == 1 && exifAt != 0) {
            // libtiff reads the EXIF directory's values whole too.
            const std::optional<std::int64_t> values = tiffValueBytes(m_file, exifAt);
            if (values && *values <= limits.bufferBytes && TIFFReadEXIFDirectory(tiff, exifAt) == 1)
                exif = textFields(tiff, EXIF_TEXTS);
            // Done even when the EXIF directory was not read, as a failed attempt may leave
            // libtiff away from the first directory.
            if (TIFFSetDirectory(tiff, 0) != 1)
                return false;
        }
        m_layout.exif = exifBlock(first, exif);
        return true;
    }

    bool TiffRows::readBand(int first)
    {
        TIFF* tiff = m_tiff.get();
        const auto planes = static_cast<std::uint16_t>(m_band.size());
        // Rows are asked for in rising order, which suits compressed strips: libtiff can decode
        // straight on without starting a strip again.
        if (m_scanlines)
            return TIFFReadScanline(tiff, m_band[0].data(), static_cast<std::uint32_t>(first), 0) == 1;
        // The last band may be short: with 1000 rows and bands of 256, the one starting at 768 has
        // 232.
        const int rows = std::min(m_bandHeight, m_layout.size.height() - first);
        for (std::uint16_t plane = 0; plane < planes; ++plane) {
            std::uint8_t* band = m_band[plane].data();
            if (!m_tiled) {
                const std::uint32_t strip = TIFFComputeStrip(tiff, static_cast<std::uint32_t>(first), plane);
                const auto bytes = static_cast<tmsize_t>(m_stride * static_cast<std::size_t>(rows));
                // A strip that decodes to fewer bytes fails the band; otherwise rows of the
                // previous band would show through.
                if (TIFFReadEncodedStrip(tiff, strip, band, bytes) < bytes)
                    return false;
                continue;
            }
            const std::size_t tileRow = static_cast<std::size_t>(TIFFTileRowSize64(tiff));
            for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(m_layout.size.width());
                 x += m_tileWidth) {
                if (TIFFReadTile(tiff, m_tile.data(), x, static_cast<std::uint32_t>(first), 0, plane) < 0)
                    return false;
                // Where the tile's rows begin in a band row: with tiles 256 wide, x = 512 is the
                // third tile, at 2 * tileRow.
                const std::size_t at = x / m_tileWidth * tileRow;
                // Tiles at the bottom are decoded whole, but only the rows inside the picture are
                // copied.
                for (int y = 0; y < rows; ++y)
                    std::memcpy(band + m_stride * static_cast<std::size_t>(y) + at,
                        m_tile.data() + tileRow * static_cast<std::size_t>(y), tileRow);
            }
        }
        return true;
    }

    // Widens a stored sample to the full 16-bit range, whatever its depth, so the callers need not
    // care about m_bits. index counts samples from the start of the row, not bytes.
    std::uint16_t TiffRows::sample(const std::uint8_t* row, std::size_t index) const
    {
        switch (m_bits) {
        case 16: {
            std::uint16_t value = 0;
            // Copied bytewise because the row need not be aligned for 16-bit access; libtiff has
            // already put the bytes in the host's order.
            std::memcpy(&value, row + 2 * index, 2);
            return value;
        }
        case 8:
            // 257 maps 0 to 0 and 255 to exactly 65535, which a shift by eight would not.
            return static_cast<std::uint16_t>(row[index] * 257);
        default: {
            // Small samples are packed from the high bits down. For 4 bits, index 3 starts at bit
            // 12: byte 1, shifted by 8 - 4 - 4 = 0, its low half. A value of 3 there becomes 3 *
            // 65535 / 15 = 13107.
            const std::size_t bit = index * m_bits;
            const unsigned most = (1U << m_bits) - 1;
            const unsigned value = (row[bit / 8] >> (8 - m_bits - bit % 8)) & most;
            return static_cast<std::uint16_t>(value * 65535U / most);
        }
        }
    }

    bool TiffRows::bandHolding(int y)
    {
        // In scanline mode each call decodes, even for the same y, so a row reader calls this once
        // per row.
        if (m_scanlines || y >= m_bandFirst + m_bandHeight || m_bandFirst < 0) {
            // Rounded down to the top of its strip or tile row: y = 300 with bands of 256 gives
            // 256.
            m_bandFirst = m_scanlines ? y : y - y % m_bandHeight;
            if (!readBand(m_bandFirst)) {
                m_next = m_layout.size.height();
                return false;
            }
        }
        return true;
    }

    bool TiffRows::readRow8(std::uint8_t* samples)
    {
        // Only plain 8-bit rows can be copied as they are; the rest is left to the base class.
        if (!m_plain || m_bits != 8)
            return PictureRows::readRow8(samples);
        if (m_next >= m_layout.size.height())
            return false;
        const int y = m_next++;
        if (!bandHolding(y))
            return false;
        // Copies the picture's samples only; the stride may be longer, as it is when tiles reach
        // past the right edge.
        std::memcpy(samples, m_band[0].data() + m_stride * static_cast<std::size_t>(y - m_bandFirst),
            static_cast<std::size_t>(m_layout.size.width()) * m_samplesPerPixel);
        return true;
    }

    bool TiffRows::readRow(std::uint16_t* samples)
    {
        if (m_next >= m_layout.size.height())
            return false;
        const int y = m_next++;
        if (!bandHolding(y))
            return false;
        const std::size_t offset = m_stride * static_cast<std::size_t>(y - m_bandFirst);
        if (m_plain) {
            // Samples as they are, only widened: the common case, kept out of the general loop.
            const std::size_t count = static_cast<std::size_t>(m_layout.size.width()) * m_samplesPerPixel;
            const std::uint8_t* row = m_band[0].data() + offset;
            if (m_bits == 16) {
                std::memcpy(samples, row, count * 2);
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    samples[i] = static_cast<std::uint16_t>(row[i] * 257);
            }
            return true;
        }
        const auto planeRow = [this, offset](std::size_t plane) { return m_band[plane].data() + offset; };
        const auto width = static_cast<std::size_t>(m_layout.size.width());
        // A row of a separate plane holds one sample per pixel, so there x alone is the index.
        const std::size_t perPixel = m_separate ? 1 : m_samplesPerPixel;
        // The s-th sample of pixel x, whichever plane it lies in.
        const auto at = [&](std::size_t x, int s) {
            return m_separate ? sample(planeRow(static_cast<std::size_t>(s)), x)
                              : sample(planeRow(0), x * perPixel + static_cast<std::size_t>(s));
        };
        const int channels = m_layout.channels();
        const int colours = channels - (m_layout.alpha ? 1 : 0);
        const unsigned most = (1U << m_bits) - 1;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint16_t* out = samples + x * static_cast<std::size_t>(channels);
            if (m_photometric == PHOTOMETRIC_PALETTE) {
                const std::uint16_t stored = at(x, 0);
                // sample() scaled the index to 16 bits; the palette wants it back.
                const unsigned index = m_bits == 8 ? stored / 257U : stored * most / 65535U;
                // The colour tables hold 16-bit values already, so they need no widening.
                for (int c = 0; c < 3; ++c)
                    out[c] = m_palette[static_cast<std::size_t>(c)][index];
            } else {
                for (int c = 0; c < colours; ++c)
                    out[c] = at(x, c);
                // Zero is white in such a file, so grey is turned round; alpha is not.
                if (m_photometric == PHOTOMETRIC_MINISWHITE)
                    out[0] = static_cast<std::uint16_t>(65535 - out[0]);
            }
            // Comes after the colours, because undoing premultiplied alpha changes them in place.
            if (m_layout.alpha) {
                const std::uint16_t alpha = at(x, m_alphaSample);
                out[colours] = alpha;
                if (m_associated) {
                    // Divides the alpha back out: a colour of 16384 at alpha 32768 becomes 32767.
                    // The largest product, 65535 * 65535, still fits in 32 unsigned bits. A colour
                    // above its alpha is capped at 65535, and alpha 0 gives 0 instead of a
                    // division by zero.
                    for (int c = 0; c < colours; ++c)
                        out[c] = alpha == 0 ? 0
                                            : static_cast<std::uint16_t>(
                                                std::min<std::uint32_t>(65535, out[c] * 65535U / alpha));
                }
            }
        }
        return true;
    }

} // namespace

// The rows are null unless the outcome is Opened, and they go on using file, which the caller must
// keep alive and leave alone while reading.
OpenedRows openTiffRows(QIODevice& file, const RowLimits& limits)
{
    // libtiff reads every value of the directory (profiles, private blocks, strip tables)
    // before the first row: a small file can name gigabytes of them.
    const std::optional<std::int64_t> values = tiffValueBytes(file);
    // Measuring the directory moved the device, so it goes back to the start before libtiff opens
    // it.
    if (!values || !file.seek(0))
        return {};
    // An absurd value count is reported by tiffValueBytes as the largest 64-bit number, so it ends
    // up here as well.
    if (*values > limits.bufferBytes)
        return { nullptr, RowsOutcome::TooLarge };
    auto rows = std::make_unique<TiffRows>(file);
    const RowsOutcome outcome = rows->open(limits);
    if (outcome != RowsOutcome::Opened)
        return { nullptr, outcome };
    return { std::move(rows), outcome };
}

} // namespace cmcheck
