/*
 * Builds TIFF data in memory for tests in two ways. The hand-made path writes header, directory
 * and values byte by byte through one byte-order-aware builder, so a directory can hold odd
 * counts, links or field orders; the EXIF block is such a TIFF with an optional thumbnail
 * directory behind it. The other path lets libtiff write a temporary file: tags first, then packed
 * strips or tiles, then close, and the finished file is read back as bytes. Failures on the
 * libtiff path are thrown as std::runtime_error.
 */
#include "tifffixtures.h"

#include "bytebuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <tiffio.h>

namespace cmcheck::test {

namespace {

    // Appends integers in the chosen byte order.
    class OrderedBuilder {
    public:
        explicit OrderedBuilder(bool bigEndian)
            : m_bigEndian(bigEndian)
        {
        }

        OrderedBuilder& u16(std::uint16_t v)
        {
            m_bigEndian ? m_bytes.be16(v) : m_bytes.le16(v);
            return *this;
        }
        OrderedBuilder& u32(std::uint32_t v)
        {
            m_bigEndian ? m_bytes.be32(v) : m_bytes.le32(v);
            return *this;
        }
        // Little-endian output is two 32-bit halves, low half first: 0x0000000100000002 becomes 02
        // 00 00 00 01 00 00 00.
        OrderedBuilder& u64(std::uint64_t v)
        {
            if (m_bigEndian)
                m_bytes.be64(v);
            else
                m_bytes.le32(static_cast<std::uint32_t>(v)).le32(static_cast<std::uint32_t>(v >> 32));
            return *this;
        }
        OrderedBuilder& raw(const QByteArray& bytes)
        {
            m_bytes.bytes(bytes);
            return *this;
        }
        OrderedBuilder& zeros(qsizetype count)
        {
            m_bytes.zeros(count);
            return *this;
        }
        [[nodiscard]] const QByteArray& data() const { return m_bytes.data(); }

    private:
        bool m_bigEndian;
        ByteBuilder m_bytes;
    };

    // SHORT values take two bytes each and are cut to 16 bits; other types take four bytes per
    // value, which also suits RATIONAL, since its numerators and denominators are separate entries
    // of `values`. Three SHORTs of 8 in big-endian order give 00 08 00 08 00 08.
    [[nodiscard]] QByteArray fieldValueBytes(const TiffField& field, bool bigEndian)
    {
        OrderedBuilder value(bigEndian);
        for (const std::uint32_t v : field.values) {
            if (field.type == TiffType::SHORT)
                value.u16(static_cast<std::uint16_t>(v));
            else
                value.u32(v);
        }
        return value.data();
    }

    // An explicit count changes the number in the entry and nothing else: the value bytes still
    // come from `values`, so the two can disagree on purpose. Otherwise a RATIONAL counts pairs,
    // so { 300, 1 } counts as 1.
    [[nodiscard]] std::uint64_t storedCount(const TiffField& field)
    {
        if (field.count)
            return *field.count;
        return field.type == TiffType::RATIONAL ? field.values.size() / 2 : field.values.size();
    }

} // namespace

TiffField shortField(std::uint16_t tag, std::uint16_t value)
{
    return { tag, TiffType::SHORT, { value }, {} };
}

TiffField longField(std::uint16_t tag, std::uint32_t value) { return { tag, TiffType::LONG, { value }, {} }; }

TiffField rationalField(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator)
{
    return { tag, TiffType::RATIONAL, { numerator, denominator }, {} };
}

// Must equal the number of bytes handMadeTiff writes before the pixel zeros, because the directory
// offset is computed from it.
std::uint32_t handMadePixelOffset(const HandMadeTiff& tiff) { return tiff.bigTiff ? 16 : 8; }

QByteArray handMadeTiff(const HandMadeTiff& tiff)
{
    // All offsets are worked out before anything is written, as the header already names the
    // directory and the entries name places behind it. These sizes must match what is written
    // below.
    const std::uint64_t headerSize = handMadePixelOffset(tiff);
    const std::uint64_t directory = headerSize + static_cast<std::uint64_t>(tiff.pixelBytes);
    const std::uint64_t countSize = tiff.bigTiff ? 8 : 2;
    const std::uint64_t entrySize = tiff.bigTiff ? 20 : 12;
    const std::uint64_t inlineSize = tiff.bigTiff ? 8 : 4;
    // The last term is the next-directory link, which has the same width as an entry's value slot
    // (4 or 8 bytes). A classic file with no pixel bytes and one field has its directory at 8 and
    // its data at 8 + 2 + 12 + 4 = 26.
    const std::uint64_t dataStart = directory + countSize + tiff.fields.size() * entrySize + inlineSize;

    OrderedBuilder out(tiff.bigEndian);
    out.raw(tiff.bigEndian ? "MM" : "II");
    // With the two byte-order letters, the BigTIFF header comes to 2 + 2 + 2 + 2 + 8 = 16 bytes
    // and the classic one to 2 + 2 + 4 = 8.
    if (tiff.bigTiff)
        out.u16(43).u16(8).u16(0).u64(directory);
    else
        out.u16(42).u32(static_cast<std::uint32_t>(directory));
    out.zeros(tiff.pixelBytes);

    // Collects the values too long for their entries; it is written after the link, so its first
    // byte lands at dataStart.
    QByteArray dataArea;
    tiff.bigTiff ? out.u64(tiff.fields.size()) : out.u16(static_cast<std::uint16_t>(tiff.fields.size()));
    for (const TiffField& field : tiff.fields) {
        out.u16(field.tag).u16(field.type);
        tiff.bigTiff ? out.u64(storedCount(field)) : out.u32(static_cast<std::uint32_t>(storedCount(field)));
        QByteArray value = fieldValueBytes(field, tiff.bigEndian);
        // The real byte length decides, not the stored count, so an overridden count does not move
        // the value. Three SHORTs (6 bytes) go to the data area in a classic file but stay in the
        // entry in a BigTIFF.
        if (static_cast<std::uint64_t>(value.size()) <= inlineSize) {
            // Short values sit at the start of the slot in both byte orders, with the zeros behind
            // them: a big-endian SHORT 1 in a classic entry is 00 01 00 00.
            value.append(static_cast<qsizetype>(inlineSize) - value.size(), '\0');
            out.raw(value);
        } else {
            const std::uint64_t at = dataStart + static_cast<std::uint64_t>(dataArea.size());
            tiff.bigTiff ? out.u64(at) : out.u32(static_cast<std::uint32_t>(at));
            dataArea.append(value);
            if (dataArea.size() % 2 != 0)
                dataArea.append('\0');
        }
    }
    // The link is written as given, without a check that a directory exists there; 0 ends the
    // chain.
    tiff.bigTiff ? out.u64(tiff.nextDirectory) : out.u32(static_cast<std::uint32_t>(tiff.nextDirectory));
    out.raw(dataArea);
    return out.data();
}

std::vector<TiffField> imageFields(std::uint32_t width, std::uint32_t height, std::uint16_t photometric,
    std::uint16_t bitsPerSample, std::uint16_t samplesPerPixel, std::uint32_t pixelOffset)
{
    // Rows are rounded up to whole bytes: 10 pixels of one 1-bit sample need (10 + 7) / 8 = 2
    // bytes.
    const std::uint32_t rowBytes = (width * bitsPerSample * samplesPerPixel + 7) / 8;
    // BitsPerSample carries one value per sample, so an RGB image stores 8, 8, 8 rather than a
    // single 8.
    TiffField bits { TiffTag::BITS_PER_SAMPLE, TiffType::SHORT, {}, {} };
    bits.values.assign(samplesPerPixel, bitsPerSample);
    // The entries are listed by ascending tag, as TIFF requires, and handMadeTiff keeps that
    // order. A field added here belongs at its place by number.
    return {
        longField(TiffTag::IMAGE_WIDTH, width),
        longField(TiffTag::IMAGE_LENGTH, height),
        bits,
        shortField(TiffTag::PHOTOMETRIC, photometric),
        longField(TiffTag::STRIP_OFFSETS, pixelOffset),
        shortField(TiffTag::SAMPLES_PER_PIXEL, samplesPerPixel),
        longField(TiffTag::ROWS_PER_STRIP, height),
        longField(TiffTag::STRIP_BYTE_COUNTS, rowBytes * height),
    };
}

QByteArray exifBlock(const ExifFields& fields)
{
    // Left classic and without pixel bytes, so IFD0 starts at offset 8. The fields below are
    // pushed in ascending tag order: 274, 282, 283, 296.
    HandMadeTiff tiff;
    tiff.bigEndian = fields.bigEndian;
    if (fields.orientation)
        tiff.fields.push_back(shortField(TiffTag::ORIENTATION, *fields.orientation));
    if (fields.xResolution)
        tiff.fields.push_back(rationalField(
            TiffTag::X_RESOLUTION, fields.xResolution->numerator, fields.xResolution->denominator));
    if (fields.yResolution)
        tiff.fields.push_back(rationalField(
            TiffTag::Y_RESOLUTION, fields.yResolution->numerator, fields.yResolution->denominator));
    if (fields.resolutionUnit)
        tiff.fields.push_back(shortField(TiffTag::RESOLUTION_UNIT, *fields.resolutionUnit));
    QByteArray block = handMadeTiff(tiff);
    if (!fields.thumbnail.isEmpty()) {
        // IFD1 right after IFD0's values (the block's length does not depend on the link).
        if (block.size() % 2 != 0)
            block.append('\0');
        // Offsets count from the TIFF header, not from the Exif prefix, which is added at the very
        // end. With just an orientation the block is 26 bytes long, so IFD1 starts at 26.
        const auto ifd1 = static_cast<std::uint32_t>(block.size());
        tiff.nextDirectory = ifd1;
        block = handMadeTiff(tiff);
        // The rebuild starts afresh, so a pad byte added to the first block has to be put back for
        // IFD1 to begin exactly at the linked offset.
        block.append(static_cast<qsizetype>(ifd1) - block.size(), '\0');
        constexpr std::uint16_t JPEG_INTERCHANGE_FORMAT = 0x0201;
        constexpr std::uint16_t JPEG_INTERCHANGE_FORMAT_LENGTH = 0x0202;
        // Entry count, two 12-byte entries and the link: 30 bytes. The thumbnail follows directly,
        // so with IFD1 at 26 its offset is 56; another entry here would have to be counted too.
        constexpr std::uint32_t IFD1_BYTES = 2 + 2 * 12 + 4;
        OrderedBuilder out(tiff.bigEndian);
        out.u16(2);
        out.u16(JPEG_INTERCHANGE_FORMAT).u16(TiffType::LONG).u32(1).u32(ifd1 + IFD1_BYTES);
        out.u16(JPEG_INTERCHANGE_FORMAT_LENGTH)
            .u16(TiffType::LONG)
            .u32(1)
            .u32(static_cast<std::uint32_t>(fields.thumbnail.size()));
        out.u32(0);
        block.append(out.data());
        block.append(fields.thumbnail);
    }
    // The explicit length 6 keeps the two zero bytes, at which a plain C string would end.
    return fields.withPrefix ? QByteArray("Exif\0\0", 6) + block : block;
}

namespace {

    // Packs the samples of the rows and columns given, of one plane (or all, contiguous), as
    // libtiff takes a strip or a tile: each row starting on a byte, samples most significant
    // bit first, 16-bit ones in the machine's order.
    std::vector<std::uint8_t> chunk(const TiffPicture& picture, std::uint32_t left, std::uint32_t top,
        std::uint32_t width, std::uint32_t height, int plane)
    {
        // With separate planes a chunk holds one sample per pixel and `plane` picks it; otherwise
        // the samples of a pixel lie side by side and `plane` is not used.
        const std::uint32_t perPixel = picture.separatePlanes ? 1 : picture.samplesPerPixel;
        const std::size_t rowBytes = (std::size_t { width } * perPixel * picture.bitsPerSample + 7) / 8;
        std::vector<std::uint8_t> bytes(rowBytes * height, 0);
        if (!picture.sample)
            return bytes;
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* row = bytes.data() + rowBytes * y;
            for (std::uint32_t x = 0; x < width; ++x) {
                for (std::uint32_t i = 0; i < perPixel; ++i) {
                    const auto s
                        = static_cast<std::uint16_t>(picture.separatePlanes ? plane : static_cast<int>(i));
                    const std::uint32_t px = left + x;
                    const std::uint32_t py = top + y;
                    // Tiles at the right and bottom edges reach past the picture; the callback is
                    // not asked about those pixels, and they stay zero.
                    const std::uint16_t value
                        = px < picture.width && py < picture.height ? picture.sample(px, py, s) : 0;
                    const std::size_t index = std::size_t { x } * perPixel + i;
                    if (picture.bitsPerSample == 16) {
                        // Copied in host order because libtiff swaps the bytes itself when the
                        // file's order differs.
                        std::memcpy(row + 2 * index, &value, 2);
                    } else if (picture.bitsPerSample == 8) {
                        row[index] = static_cast<std::uint8_t>(value);
                    } else {
                        // For depths of 1, 2 or 4 bits, where no sample crosses a byte. At 4 bits,
                        // sample 0 is shifted by 4 into the high half and sample 1 by 0 into the
                        // low half. A value must fit its depth, or its upper bits run into the
                        // neighbouring samples.
                        const std::size_t bit = index * picture.bitsPerSample;
                        row[bit / 8] = static_cast<std::uint8_t>(
                            row[bit / 8] | (value << (8 - picture.bitsPerSample - bit % 8)));
                    }
                }
            }
        }
        return bytes;
    }

    bool writeChunks(TIFF* tiff, const TiffPicture& picture)
    {
        const int planes = picture.separatePlanes ? picture.samplesPerPixel : 1;
        for (int plane = 0; plane < planes; ++plane) {
            if (picture.tileSide > 0) {
                for (std::uint32_t y = 0; y < picture.height; y += picture.tileSide) {
                    for (std::uint32_t x = 0; x < picture.width; x += picture.tileSide) {
                        // Tiles are passed at full size even at the edges: a 20 × 20 picture with
                        // side 16 takes four tiles per plane, the right-hand ones with 4 real
                        // columns.
                        std::vector<std::uint8_t> bytes
                            = chunk(picture, x, y, picture.tileSide, picture.tileSide, plane);
                        if (TIFFWriteTile(tiff, bytes.data(), x, y, 0, static_cast<std::uint16_t>(plane)) < 0)
                            return false;
                    }
                }
                continue;
            }
            const std::uint32_t rows = picture.rowsPerStrip > 0 ? picture.rowsPerStrip : picture.height;
            for (std::uint32_t y = 0; y < picture.height; y += rows) {
                // The last strip holds just the rows that are left: height 10 at 4 rows per strip
                // gives 4, 4 and 2.
                const std::uint32_t count = std::min(rows, picture.height - y);
                std::vector<std::uint8_t> bytes = chunk(picture, 0, y, picture.width, count, plane);
                // With separate planes the strips of one plane follow those of the plane before,
                // so the strip number depends on the plane as well as the row.
                const std::uint32_t strip = TIFFComputeStrip(tiff, y, static_cast<std::uint16_t>(plane));
                if (TIFFWriteEncodedStrip(tiff, strip, bytes.data(), static_cast<tmsize_t>(bytes.size())) < 0)
                    return false;
            }
        }
        return true;
    }

} // namespace

QByteArray tiffPicture(const TiffPicture& picture)
{
    // Removes the file and its folder on every way out, exceptions included. `file` below is
    // declared later and so is closed before the folder goes.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary directory for a TIFF fixture");
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    std::string mode = "w";
    if (picture.bigEndian)
        mode += 'b';
    if (picture.bigTiff)
        mode += '8';
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), mode.c_str());
    if (tiff == nullptr)
        throw std::runtime_error("libtiff cannot write " + path.toStdString());

    // Sample count and depth come first because libtiff uses them when it takes later tags: extra
    // samples are checked against the former, and the colour map's length follows from the latter.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, picture.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, picture.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, picture.photometric);
    TIFFSetField(
        tiff, TIFFTAG_PLANARCONFIG, picture.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // Has to precede the JPEG settings, which libtiff knows only once the JPEG codec is chosen.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, picture.compression);
    if (picture.compression == COMPRESSION_JPEG && picture.photometric == PHOTOMETRIC_YCBCR) {
        // The samples are given as RGB; libjpeg turns them into YCbCr, subsampled 2 × 2.
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);
    }
    if (picture.tileSide > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, picture.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, picture.tileSide);
    } else {
        TIFFSetField(
            tiff, TIFFTAG_ROWSPERSTRIP, picture.rowsPerStrip > 0 ? picture.rowsPerStrip : picture.height);
    }
    if (!picture.iccProfile.isEmpty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(picture.iccProfile.size()),
            picture.iccProfile.constData());
    // Alpha samples are part of samplesPerPixel, not added to it: RGBA is 4 samples with 1 alpha
    // sample.
    if (picture.alphaSamples > 0) {
        const std::vector<std::uint16_t> kinds(picture.alphaSamples, EXTRASAMPLE_UNASSALPHA);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, picture.alphaSamples, kinds.data());
    }
    if (picture.photometric == Photometric::SEPARATED)
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    std::vector<std::uint16_t> colourMap;
    if (picture.photometric == Photometric::PALETTE) {
        const std::size_t entries = std::size_t { 1 } << picture.bitsPerSample;
        colourMap = picture.colourMap;
        // libtiff reads 2^bitsPerSample entries from each of three pointers, so the map is brought
        // to exactly that size, zero-filled or cut. At 4 bits that is 48 values, with green
        // starting at 16 and blue at 32.
        colourMap.resize(3 * entries, 0);
        TIFFSetField(tiff, TIFFTAG_COLORMAP, colourMap.data(), colourMap.data() + entries,
            colourMap.data() + 2 * entries);
    }
    if (picture.xResolution)
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(*picture.xResolution));
    if (picture.yResolution)
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(*picture.yResolution));
    if (picture.resolutionUnit)
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, *picture.resolutionUnit);
    if (picture.orientation)
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, *picture.orientation);

    const bool written = writeChunks(tiff, picture);
    // Closing writes the outstanding data and the directory, so it must come before the file is
    // read back; it also comes before the check so that a failed write still frees the handle.
    TIFFClose(tiff);
    if (!written)
        throw std::runtime_error("libtiff did not write the strip of " + path.toStdString());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read back " + path.toStdString());
    return file.readAll();
}

} // namespace cmcheck::test
