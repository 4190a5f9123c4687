/*
 * Turns the flattened composite at the end of a Photoshop document into a small RGBX image,
 * passing over the layers. decodePsd checks the fixed header, skips three length-prefixed
 * sections, then works out where each colour row starts before it reads any pixels. It takes only
 * the sampled rows, one colour plane at a time, and writes each plane into the same output image.
 * Nothing is shared between calls except the caller's file, whose position must be 0 at the start,
 * and the budget, which may end the work early.
 */
#include "decodebudget.h"
#include "formatdecoders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace cmcheck {

namespace {

    // The values as the header stores them; a mode not listed here gets 0 from colourChannels and
    // is refused.
    enum ColorMode : std::uint16_t {
        GRAYSCALE = 1,
        INDEXED = 2,
        RGB = 3,
        CMYK = 4,
        MULTICHANNEL = 7,
        DUOTONE = 8
    };
    // One compression value covers the whole composite; decodePsd refuses any other than these
    // two.
    constexpr std::uint16_t RAW = 0;
    constexpr std::uint16_t PACK_BITS = 1;

    // The caller makes sure that at + width lies within bytes. The cast to unsigned keeps a byte
    // of 0x80 or more from being sign-extended over the higher bits. The bytes 01 2C give 1 * 256
    // + 44 = 300.
    [[nodiscard]] std::uint64_t bigEndian(const QByteArray& bytes, qsizetype at, int width)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    }

    // Reads width big-endian bytes at the file's position; false at the end of the file.
    [[nodiscard]] bool readNumber(QIODevice& file, int width, std::uint64_t& value)
    {
        const QByteArray bytes = file.read(width);
        // A short read leaves value untouched, though the file's position has moved.
        if (bytes.size() != width)
            return false;
        value = bigEndian(bytes, 0, width);
        return true;
    }

    // Unpacks one PackBits row into row (rowBytes long); false when the data does not fill it.
    [[nodiscard]] bool unpackBits(const QByteArray& packed, std::vector<std::uint8_t>& row)
    {
        std::size_t out = 0;
        qsizetype in = 0;
        while (in < packed.size() && out < row.size()) {
            const auto header = static_cast<std::int8_t>(packed[in++]);
            // A header of 0 to 127 is followed by header + 1 literal bytes: 2 means copy the next
            // three.
            if (header >= 0) {
                const auto count = static_cast<std::size_t>(header) + 1;
                // Both ends are tested before copying, so a damaged count can neither read past
                // packed nor write past row.
                if (in + static_cast<qsizetype>(count) > packed.size() || out + count > row.size())
                    return false;
                std::copy_n(packed.constData() + in, count, row.begin() + static_cast<std::ptrdiff_t>(out));
                in += static_cast<qsizetype>(count);
                out += count;
            } else if (header != -128) {
                // A header of -1 to -127 repeats the next byte 1 - header times: 0xFE is -2, so
                // three times. -128 falls through both branches and consumes only itself.
                const auto count = static_cast<std::size_t>(1 - header);
                if (in >= packed.size() || out + count > row.size())
                    return false;
                std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(out), count,
                    static_cast<std::uint8_t>(packed[in++]));
                out += count;
            }
        }
        // The loop stops once the row is full, so bytes left over in packed are ignored; only a
        // row left short fails.
        return out == row.size();
    }

    struct Document {
        std::uint16_t channels = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint16_t depth = 0;
        std::uint16_t mode = 0;
        bool large = false;
        QByteArray palette; // indexed colour: 256 reds, 256 greens, 256 blues
    };

    // How many channels the composite needs for its colours.
    [[nodiscard]] int colourChannels(std::uint16_t mode)
    {
        switch (mode) {
        case RGB:
            return 3;
        case CMYK:
            return 4;
        case GRAYSCALE:
        case INDEXED:
        case MULTICHANNEL:
        case DUOTONE:
            return 1;
        // 0 marks a mode that cannot be shown, which decodePsd tests for.
        default:
            return 0;
        }
    }

} // namespace

QImage decodePsd(QIODevice& file, QSize bound, DecodeBudget& budget)
{
    const QByteArray header = file.read(26);
    if (header.size() != 26 || !header.startsWith("8BPS"))
        return {};
    Document psd;
    const auto version = bigEndian(header, 4, 2);
    psd.large = version == 2;
    psd.channels = static_cast<std::uint16_t>(bigEndian(header, 12, 2));
    psd.height = static_cast<std::uint32_t>(bigEndian(header, 14, 4));
    psd.width = static_cast<std::uint32_t>(bigEndian(header, 18, 4));
    psd.depth = static_cast<std::uint16_t>(bigEndian(header, 22, 2));
    psd.mode = static_cast<std::uint16_t>(bigEndian(header, 24, 2));
    const std::uint32_t maxSide = psd.large ? 300000 : 30000;
    const int needed = colourChannels(psd.mode);
    // Beyond this point both sides fit an int and are at least 1, samples are one or two bytes,
    // and every colour plane that is read below exists.
    if ((version != 1 && version != 2) || psd.width < 1 || psd.height < 1 || psd.width > maxSide
        || psd.height > maxSide || (psd.depth != 8 && psd.depth != 16) || needed == 0
        || psd.channels < needed)
        return {};
    // The product is taken in 64 bits: 300000 * 300000 would overflow 32.
    if (std::int64_t { psd.width } * psd.height > DecodeLimits::SOURCE_PIXELS) {
        budget.refuse();
        return {};
    }

    // Colour-mode data (the palette of an indexed picture), image resources, then the layers,
    // whose length field is twice as wide in a large document.
    std::uint64_t length = 0;
    if (!readNumber(file, 4, length))
        return {};
    if (psd.mode == INDEXED) {
        psd.palette = file.read(768);
        if (psd.palette.size() != 768)
            return {};
        // The palette is part of this section, so only what follows it is left to skip; a length
        // of 768 leaves 0.
        length -= std::min<std::uint64_t>(length, 768);
    }
    // The operands must run in this order: each readNumber replaces length, and the seek after it
    // uses the new value. The eight-byte length is compared with the file's size first, so that
    // its cast to qint64 cannot turn negative.
    if (!file.seek(file.pos() + static_cast<qint64>(length)) || !readNumber(file, 4, length)
        || !file.seek(file.pos() + static_cast<qint64>(length))
        || !readNumber(file, psd.large ? 8 : 4, length) || length > static_cast<std::uint64_t>(file.size())
        || !file.seek(file.pos() + static_cast<qint64>(length)))
        return {};
    std::uint64_t compression = 0;
    if (!readNumber(file, 2, compression) || (compression != RAW && compression != PACK_BITS))
        return {};

    const std::size_t bytesPerSample = psd.depth / 8U;
    const std::size_t rowBytes = psd.width * bytesPerSample;
    const std::size_t rows = static_cast<std::size_t>(psd.channels) * psd.height;
    // Every step-th row and column, so that the result covers the bound at less than twice it.
    const QSize stored(static_cast<int>(psd.width), static_cast<int>(psd.height));
    // For 4000 × 3000 in a bound of 256 × 256, wanted is 256 × 192 and step is 15, giving 267 ×
    // 200; decodePicture does the remaining smooth scaling.
    const QSize wanted = fittedSize(stored, bound);
    const auto step = static_cast<std::uint32_t>(
        std::max(1, std::min(stored.width() / wanted.width(), stored.height() / wanted.height())));
    // Rounded up so that a last, partial step still yields a pixel. The last column sampled stays
    // inside the row: 266 * 15 = 3990, below 4000.
    const int outWidth = static_cast<int>((psd.width + step - 1) / step);
    const int outHeight = static_cast<int>((psd.height + step - 1) / step);

    // Where each row of the colour channels starts in the file, and how many bytes it takes
    // there; the channels after them (alpha, spot colours) are never read.
    const std::size_t colourRows = static_cast<std::size_t>(needed) * psd.height;
    // The extra entry holds the end of the last row, so the length of row r is always rowStart[r +
    // 1] - rowStart[r].
    std::vector<qint64> rowStart(colourRows + 1);
    if (compression == RAW) {
        const qint64 start = file.pos();
        for (std::size_t r = 0; r <= colourRows; ++r)
            rowStart[r] = start + static_cast<qint64>(r * rowBytes);
    } else {
        // A row count for every row of every channel, then the rows.
        const int countWidth = psd.large ? 4 : 2;
        const qint64 tableStart = file.pos();
        const QByteArray counts = file.read(static_cast<qint64>(colourRows) * countWidth);
        if (counts.size() != static_cast<qsizetype>(colourRows) * countWidth)
            return {};
        // The data starts after the counts of all channels, though only those of the colour
        // channels were read. With four channels of 100 rows and two-byte counts, 600 bytes are
        // read for RGB but the rows begin 800 bytes after tableStart.
        rowStart[0] = tableStart + static_cast<qint64>(rows) * countWidth;
        for (std::size_t r = 0; r < colourRows; ++r)
            rowStart[r + 1] = rowStart[r]
                + static_cast<qint64>(bigEndian(counts, static_cast<qsizetype>(r) * countWidth, countWidth));
    }
    // The starts never decrease, so testing the last one keeps every row, and every read below,
    // within the file.
    if (rowStart[colourRows] > file.size())
        return {};

    QImage image(outWidth, outHeight, QImage::Format_RGBX8888);
    if (image.isNull())
        return {};
    std::vector<std::uint8_t> row(rowBytes);
    for (int channel = 0; channel < needed; ++channel) {
        for (int y = 0; y < outHeight; ++y) {
            // Asked every 16 output rows; decodePicture then takes the outcome from the budget,
            // not from the null image.
            if (y % 16 == 0 && budget.shouldStop())
                return {};
            // Planes follow one another: with height 3000 and step 15, output row 2 of channel 1
            // is row 3030.
            const std::size_t r
                = static_cast<std::size_t>(channel) * psd.height + static_cast<std::size_t>(y) * step;
            if (!file.seek(rowStart[r]))
                return {};
            const QByteArray bytes = file.read(rowStart[r + 1] - rowStart[r]);
            if (compression == RAW) {
                if (static_cast<std::size_t>(bytes.size()) != rowBytes)
                    return {};
                std::copy(bytes.begin(), bytes.end(), row.begin());
            } else if (!unpackBits(bytes, row)) {
                return {};
            }
            std::uint8_t* out = image.scanLine(y);
            for (int x = 0; x < outWidth; ++x) {
                // The high byte of a 16-bit sample, which comes first.
                const std::uint8_t value = row[static_cast<std::size_t>(x) * step * bytesPerSample];
                std::uint8_t* pixel = out + 4 * x;
                if (needed == 1) {
                    if (psd.mode == INDEXED) {
                        // The palette is stored by plane, so index 5 takes bytes 5, 261 and 517.
                        pixel[0] = static_cast<std::uint8_t>(psd.palette[value]);
                        pixel[1] = static_cast<std::uint8_t>(psd.palette[256 + value]);
                        pixel[2] = static_cast<std::uint8_t>(psd.palette[512 + value]);
                    } else {
                        pixel[0] = pixel[1] = pixel[2] = value;
                    }
                    // RGBX8888 expects its fourth byte to be 255.
                    pixel[3] = 255;
                } else if (channel < 3) {
                    // This relies on channel being the outer loop: the first three planes must be
                    // complete before the fourth multiplies them. A 200 under a black value of 51
                    // becomes 40.
                    pixel[channel] = value;
                    pixel[3] = 255;
                } else {
                    // Photoshop stores ink inverted (255 is none): the black plate darkens the rest.
                    for (int c = 0; c < 3; ++c)
                        pixel[c] = static_cast<std::uint8_t>(pixel[c] * value / 255);
                }
            }
        }
    }
    return image;
}

} // namespace cmcheck
