#include "exifreader.h"

#include "byteorder.h"
#include "resolution.h"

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

    struct ExifDataUnref {
        void operator()(ExifData* data) const { exif_data_unref(data); }
    };

    std::optional<double> rationalValue(const ExifEntry* entry, ExifByteOrder order)
    {
        if (entry == nullptr || entry->format != EXIF_FORMAT_RATIONAL || entry->components < 1
            || entry->data == nullptr || entry->size < 8)
            return std::nullopt;
        const ExifRational value = exif_get_rational(entry->data, order);
        if (value.denominator == 0)
            return std::nullopt;
        return static_cast<double>(value.numerator) / static_cast<double>(value.denominator);
    }

    std::optional<ExifShort> shortValue(const ExifEntry* entry, ExifByteOrder order)
    {
        if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1
            || entry->data == nullptr || entry->size < 2)
            return std::nullopt;
        return exif_get_short(entry->data, order);
    }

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

ExifFacts readExif(std::span<const std::uint8_t> block)
{
    const LoadedExif data = loadExif(block);
    if (!data)
        return {};
    const ExifByteOrder order = exif_data_get_byte_order(data.get());
    ExifContent* ifd0 = data->ifd[EXIF_IFD_0];
    if (ifd0 == nullptr)
        return {};

    ExifFacts facts;
    const std::optional<double> x = rationalValue(exif_content_get_entry(ifd0, EXIF_TAG_X_RESOLUTION), order);
    const std::optional<double> y = rationalValue(exif_content_get_entry(ifd0, EXIF_TAG_Y_RESOLUTION), order);
    if (x && y) {
        const std::optional<ExifShort> unit
            = shortValue(exif_content_get_entry(ifd0, EXIF_TAG_RESOLUTION_UNIT), order);
        const double scale = unit == UNIT_CENTIMETRE ? CM_PER_INCH_EXACT : 1.0;
        if (usableResolution(*x * scale, *y * scale)) {
            facts.hasResolution = true;
            facts.dpiX = *x * scale;
            facts.dpiY = *y * scale;
            facts.centimetres = unit == UNIT_CENTIMETRE;
        }
    }
    if (const std::optional<ExifShort> orientation
        = shortValue(exif_content_get_entry(ifd0, EXIF_TAG_ORIENTATION), order))
        facts.orientation = *orientation;
    return facts;
}

} // namespace cmcheck
