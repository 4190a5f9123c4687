#include "exifreader.h"

#include "../bytesource.h"
#include "byteorder.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <libexif/exif-data.h>

namespace cmcheck {

namespace {

    constexpr std::array<std::uint8_t, 6> EXIF_PREFIX { 'E', 'x', 'i', 'f', 0, 0 };
    constexpr ExifShort UNIT_CENTIMETRE = 3;

    // Lets unique_ptr release the libexif object on every return path.
    struct ExifDataUnref {
        void operator()(ExifData* data) const { exif_data_unref(data); }
    };

    using LoadedExif = std::unique_ptr<ExifData, ExifDataUnref>;

    // The block as libexif has read it; null when it cannot be.
    LoadedExif loadExif(std::span<const std::uint8_t> block)
    {
        // libexif finds the TIFF header only behind the "Exif\0\0" marker, so a bare block gets
        // one.
        std::vector<std::uint8_t> prefixed;
        std::span<const std::uint8_t> input = block;
        if (!startsWith(block, EXIF_PREFIX)) {
            prefixed.reserve(EXIF_PREFIX.size() + block.size());
            prefixed.insert(prefixed.end(), EXIF_PREFIX.begin(), EXIF_PREFIX.end());
            prefixed.insert(prefixed.end(), block.begin(), block.end());
            input = prefixed;
        }
        if (input.size() <= EXIF_PREFIX.size() || input.size() > std::numeric_limits<unsigned int>::max())
            return {};

        LoadedExif data(exif_data_new());
        if (!data)
            return {};
        // Left on, libexif would invent a 72 dpi XResolution for a block that stores none.
        exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
        // libexif offers no way to leave the maker note unparsed on load; it is bounded by the
        // block.
        exif_data_load_data(data.get(), input.data(), static_cast<unsigned int>(input.size()));
        return data;
    }

} // namespace

std::vector<std::uint8_t> readExifThumbnail(std::span<const std::uint8_t> block)
{
    const LoadedExif data = loadExif(block);
    if (!data || data->data == nullptr || data->size == 0)
        return {};
    return { data->data, data->data + data->size };
}

namespace {

    constexpr std::uint16_t TAG_ORIENTATION = 0x0112;
    constexpr std::uint16_t TAG_X_RESOLUTION = 0x011A;
    constexpr std::uint16_t TAG_Y_RESOLUTION = 0x011B;
    constexpr std::uint16_t TAG_RESOLUTION_UNIT = 0x0128;
    constexpr std::uint16_t FORMAT_SHORT = 3;
    constexpr std::uint16_t FORMAT_RATIONAL = 5;
    // libexif reads an EXIF block as at most this many bytes, its "Exif\0\0" included.
    constexpr std::size_t LIBEXIF_SIZE_CAP = 0xfffe;
    constexpr std::size_t IFD_ENTRY_SIZE = 12;

    // The size of one value of a TIFF field type; 0 for a type libexif does not know.
    std::uint32_t formatSize(std::uint16_t format)
    {
        switch (format) {
        case 1: // BYTE
        case 2: // ASCII
        case 6: // SBYTE
        case 7: // UNDEFINED
            return 1;
        case 3: // SHORT
        case 8: // SSHORT
            return 2;
        case 4: // LONG
        case 9: // SLONG
        case 11: // FLOAT
            return 4;
        case 5: // RATIONAL
        case 10: // SRATIONAL
        case 12: // DOUBLE
            return 8;
        default:
            return 0;
        }
    }

    // One IFD0 field as libexif keeps it: its type and where its values lie in the TIFF data.
    struct Field {
        std::uint16_t format = 0;
        std::size_t valuesAt = 0;
    };

    // The TIFF data of a block as it lies in its source, read a window at a time where a field
    // leads: mostly one view of what the source holds already. Callers keep within size(); a
    // window that cannot be read gives zeros and marks the data failed.
    class TiffData {
    public:
        TiffData(ByteSource& source, std::int64_t start, std::size_t size)
            : m_source(source)
            , m_start(start)
            , m_size(size)
        {
        }
        void setBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }
        [[nodiscard]] std::size_t size() const { return m_size; }
        [[nodiscard]] bool failed() const { return m_failed; }
        [[nodiscard]] std::uint8_t u8(std::size_t at) { return bytes(at, 1)[0]; }
        [[nodiscard]] std::uint16_t u16(std::size_t at)
        {
            const std::span<const std::uint8_t> b = bytes(at, 2);
            return m_bigEndian ? be16(b, 0) : le16(b, 0);
        }
        [[nodiscard]] std::uint32_t u32(std::size_t at)
        {
            const std::span<const std::uint8_t> b = bytes(at, 4);
            return m_bigEndian ? be32(b, 0) : le32(b, 0);
        }

    private:
        static constexpr std::size_t WINDOW = 4096;

        std::span<const std::uint8_t> bytes(std::size_t at, std::size_t count)
        {
            if (at < m_windowAt || at - m_windowAt + count > m_window.size()) {
                const std::size_t wanted = std::min(WINDOW, m_size - at);
                const auto offset = m_start + static_cast<std::int64_t>(at);
                m_window = m_source.heldAt(offset, wanted);
                if (m_window.size() < count) {
                    m_window = std::span(m_buffer).first(
                        m_source.readAt(offset, std::span(m_buffer).first(wanted)));
                }
                m_windowAt = at;
                if (m_window.size() < count) {
                    m_failed = true;
                    m_window = {};
                    return m_zeros;
                }
            }
            return m_window.subspan(at - m_windowAt, count);
        }

        ByteSource& m_source;
        std::int64_t m_start;
        std::size_t m_size;
        bool m_bigEndian = false;
        bool m_failed = false;
        std::span<const std::uint8_t> m_window;
        std::size_t m_windowAt = 0;
        std::array<std::uint8_t, WINDOW> m_buffer {};
        std::array<std::uint8_t, 4> m_zeros {};
    };

    // Where the values of the IFD entry at `at` lie (checked to lie inside), or none where libexif would drop
    // the entry: a type it does not know, no values, or values that do not lie inside the data.
    std::optional<Field> loadField(TiffData& tiff, std::size_t at)
    {
        const std::uint16_t format = tiff.u16(at + 2);
        const std::uint32_t components = tiff.u32(at + 4);
        const std::uint32_t size = formatSize(format);
        if (size == 0 || components == 0 || components >= 0xffffffffU / size)
            return std::nullopt;
        const std::size_t byteCount = std::size_t { size } * components;
        const std::size_t valuesAt = byteCount > 4 ? tiff.u32(at + 8) : at + 8;
        if (valuesAt >= tiff.size() || byteCount > tiff.size() - valuesAt)
            return std::nullopt;
        return Field { format, valuesAt };
    }

    std::optional<double> rationalField(const std::optional<Field>& field, TiffData& tiff)
    {
        if (!field || field->format != FORMAT_RATIONAL)
            return std::nullopt;
        const std::uint32_t numerator = tiff.u32(field->valuesAt);
        const std::uint32_t denominator = tiff.u32(field->valuesAt + 4);
        if (denominator == 0)
            return std::nullopt;
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }

    std::optional<std::uint16_t> shortField(const std::optional<Field>& field, TiffData& tiff)
    {
        if (!field || field->format != FORMAT_SHORT)
            return std::nullopt;
        return tiff.u16(field->valuesAt);
    }

} // namespace

// IFD0 is read by hand, with libexif's rules for what it keeps (the same bounds, the first
// loadable entry of a tag wins), so the probe does not pay for libexif's parse of every IFD,
// the thumbnail and the maker note, of which it needs four fields.
ExifFacts readExif(std::span<const std::uint8_t> block)
{
    const std::span<const std::uint8_t> afterPrefix
        = startsWith(block, EXIF_PREFIX) ? block.subspan(EXIF_PREFIX.size()) : block;
    MemoryByteSource source(afterPrefix);
    return readExif(source, 0, afterPrefix.size());
}

ExifFacts readExif(ByteSource& source, std::int64_t offset, std::size_t size)
{
    const std::size_t fullSize = EXIF_PREFIX.size() + size;
    // The prefix and the TIFF header with its IFD0 offset, at least.
    if (size == 0 || fullSize > std::numeric_limits<unsigned int>::max() || fullSize < 14)
        return {};
    TiffData tiff(source, offset, std::min(fullSize, LIBEXIF_SIZE_CAP) - EXIF_PREFIX.size());
    const std::uint8_t order = tiff.u8(0);
    if (order != tiff.u8(1) || (order != 'I' && order != 'M'))
        return {};
    tiff.setBigEndian(order == 'M');
    if (tiff.u16(2) != 0x002a)
        return {};
    const std::size_t ifd0 = tiff.u32(4);
    if (ifd0 + 2 > tiff.size())
        return {};
    std::size_t entries = tiff.u16(ifd0);
    const std::size_t first = ifd0 + 2;
    if (entries * IFD_ENTRY_SIZE > tiff.size() - first)
        entries = (tiff.size() - first) / IFD_ENTRY_SIZE;

    std::optional<Field> xResolution;
    std::optional<Field> yResolution;
    std::optional<Field> unitField;
    std::optional<Field> orientationField;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = first + i * IFD_ENTRY_SIZE;
        std::optional<Field>* slot = nullptr;
        switch (tiff.u16(at)) {
        case TAG_X_RESOLUTION:
            slot = &xResolution;
            break;
        case TAG_Y_RESOLUTION:
            slot = &yResolution;
            break;
        case TAG_RESOLUTION_UNIT:
            slot = &unitField;
            break;
        case TAG_ORIENTATION:
            slot = &orientationField;
            break;
        default:
            break;
        }
        if (slot != nullptr && !slot->has_value())
            *slot = loadField(tiff, at);
    }

    ExifFacts facts;
    const std::optional<double> x = rationalField(xResolution, tiff);
    const std::optional<double> y = rationalField(yResolution, tiff);
    if (x && y) {
        const std::optional<std::uint16_t> unit = shortField(unitField, tiff);
        const double scale = unit == UNIT_CENTIMETRE ? CM_PER_INCH_EXACT : 1.0;
        if (usableResolution(*x * scale, *y * scale)) {
            facts.hasResolution = true;
            facts.dpiX = *x * scale;
            facts.dpiY = *y * scale;
            facts.centimetres = unit == UNIT_CENTIMETRE;
        }
    }
    if (const std::optional<std::uint16_t> orientation = shortField(orientationField, tiff))
        facts.orientation = *orientation;
    return tiff.failed() ? ExifFacts {} : facts;
}

} // namespace cmcheck
