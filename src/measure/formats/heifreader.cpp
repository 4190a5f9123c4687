#include "../bytesource.h"
#include "../pixelformat.h"
#include "byteorder.h"
#include "exifreader.h"
#include "formatreader.h"
#include "heiflibrary.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <libheif/heif.h>

namespace cmcheck {

namespace {

    // EXIF items are tens of KiB; a larger one is not fetched at all.
    constexpr std::size_t MAX_EXIF_BYTES = 1024 * 1024;
    constexpr std::int64_t MAX_ILOC_BYTES = 4 * 1024 * 1024;

    // Major brand or compatible brand of an ftyp box that marks a HEIF, HEIC or AVIF file.
    constexpr std::array<std::array<std::uint8_t, 4>, 10> HEIF_BRANDS { {
        { 'h', 'e', 'i', 'c' },
        { 'h', 'e', 'i', 'x' },
        { 'h', 'e', 'v', 'c' },
        { 'h', 'e', 'v', 'x' },
        { 'h', 'e', 'i', 'm' },
        { 'h', 'e', 'i', 's' },
        { 'm', 'i', 'f', '1' },
        { 'm', 's', 'f', '1' },
        { 'a', 'v', 'i', 'f' },
        { 'a', 'v', 'i', 's' },
    } };

    [[nodiscard]] bool isHeifBrand(std::span<const std::uint8_t> brand)
    {
        return std::any_of(HEIF_BRANDS.begin(), HEIF_BRANDS.end(),
            [brand](const auto& known) { return std::equal(known.begin(), known.end(), brand.begin()); });
    }

    struct Range {
        std::int64_t begin = 0;
        std::int64_t end = 0;
    };

    struct Box {
        std::array<std::uint8_t, 4> type {};
        Range box;
        std::int64_t payload = 0;
    };

    // Walks the boxes that lie between begin and end by their headers alone (32- or 64-bit
    // sizes, 0 meaning "to the end"), stopping at the first header that makes no sense. A file
    // has a handful of top-level boxes and meta a dozen children: each counts against the
    // probe's budget.
    [[nodiscard]] std::vector<Box> walkBoxes(ByteSource& source, std::int64_t begin, std::int64_t end)
    {
        std::vector<Box> boxes;
        std::int64_t at = begin;
        while (end - at >= 8 && source.chargeSkip()) {
            std::array<std::uint8_t, 16> header {};
            if (!source.readExactly(at, std::span(header).first(8)))
                break;
            std::uint64_t size = be32(header, 0);
            std::int64_t headerSize = 8;
            if (size == 1) {
                if (end - at < 16 || !source.readExactly(at + 8, std::span(header).subspan(8)))
                    break;
                size = be64(header, 8);
                headerSize = 16;
            } else if (size == 0) {
                size = static_cast<std::uint64_t>(end - at);
            }
            if (size < static_cast<std::uint64_t>(headerSize))
                break;
            // A box cut off by the end of the file still counts, up to the end.
            size = std::min(size, static_cast<std::uint64_t>(end - at));
            Box box;
            std::copy_n(header.begin() + 4, 4, box.type.begin());
            box.box = { at, at + static_cast<std::int64_t>(size) };
            box.payload = at + headerSize;
            boxes.push_back(box);
            at = box.box.end;
        }
        return boxes;
    }

    [[nodiscard]] bool isType(const Box& box, const char (&type)[5])
    {
        return std::equal(box.type.begin(), box.type.end(), type);
    }

    // libheif 1.15 copies the data of every item into memory while it reads the file, the coded
    // image included. The reader hands it zeros for the payload of each mdat box instead of
    // reading them: the probe never decodes, and EXIF is fetched separately (see exifItem).
    struct HeifStream {
        ByteSource& source;
        std::vector<Range> unread {}; // mdat payloads, in file order
        std::int64_t position = 0;
        // What libheif may ask for in all: items that overlap each other cannot make it more.
        std::int64_t budget = 0;
    };

    std::int64_t streamPosition(void* userdata) { return static_cast<HeifStream*>(userdata)->position; }

    // libheif asks for exactly `size` bytes: anything less is a failed read (non-zero).
    int streamRead(void* data, size_t size, void* userdata)
    {
        auto* stream = static_cast<HeifStream*>(userdata);
        const std::int64_t fileSize = stream->source.size();
        if (size > static_cast<std::uint64_t>(std::min(stream->budget, fileSize - stream->position)))
            return 1;
        stream->budget -= static_cast<std::int64_t>(size);
        auto* out = static_cast<std::uint8_t*>(data);
        std::int64_t at = stream->position;
        const std::int64_t end = at + static_cast<std::int64_t>(size);
        while (at < end) {
            std::int64_t pieceEnd = end;
            bool zeros = false;
            for (const Range& range : stream->unread) {
                if (at >= range.begin && at < range.end) {
                    pieceEnd = std::min(end, range.end);
                    zeros = true;
                    break;
                }
                if (range.begin > at)
                    pieceEnd = std::min(pieceEnd, range.begin);
            }
            const std::span piece(out + (at - stream->position), static_cast<std::size_t>(pieceEnd - at));
            if (zeros)
                std::fill(piece.begin(), piece.end(), std::uint8_t { 0 });
            else if (!stream->source.readExactly(at, piece))
                return 1;
            at = pieceEnd;
        }
        stream->position = end;
        return 0;
    }

    int streamSeek(std::int64_t position, void* userdata)
    {
        auto* stream = static_cast<HeifStream*>(userdata);
        if (position < 0 || position > stream->source.size())
            return 1;
        stream->position = position;
        return 0;
    }

    heif_reader_grow_status streamWaitForSize(std::int64_t targetSize, void* userdata)
    {
        const auto* stream = static_cast<HeifStream*>(userdata);
        return targetSize <= stream->source.size() ? heif_reader_grow_status_size_reached
                                                   : heif_reader_grow_status_size_beyond_eof;
    }

    // Big-endian fields of 0 to 8 bytes from a buffer; a read past its end clears ok().
    class FieldCursor {
    public:
        explicit FieldCursor(std::span<const std::uint8_t> bytes)
            : m_bytes(bytes)
        {
        }

        [[nodiscard]] std::uint64_t take(std::uint64_t width)
        {
            if (!m_ok || width > 8 || width > m_bytes.size() - m_at) {
                m_ok = false;
                return 0;
            }
            std::uint64_t value = 0;
            for (std::uint64_t i = 0; i < width; ++i)
                value = (value << 8) | m_bytes[m_at++];
            return value;
        }

        [[nodiscard]] bool ok() const { return m_ok; }

    private:
        std::span<const std::uint8_t> m_bytes;
        std::size_t m_at = 0;
        bool m_ok = true;
    };

    struct Extent {
        std::uint64_t offset = 0;
        std::uint64_t length = 0; // 0: to the end of the file
    };

    // Where iloc (its payload, ISO/IEC 14496-12 8.11.3) puts one item in the file. Empty when the
    // item is missing, the box is damaged, or the item is not plain file data (construction
    // method 1 builds it in meta's idat, which libheif has read itself).
    [[nodiscard]] std::optional<std::vector<Extent>> itemExtents(
        std::span<const std::uint8_t> iloc, heif_item_id id)
    {
        FieldCursor in(iloc);
        const std::uint64_t version = in.take(1);
        (void)in.take(3); // flags
        const std::uint64_t sizes = in.take(1);
        const std::uint64_t moreSizes = in.take(1);
        const std::uint64_t offsetSize = sizes >> 4;
        const std::uint64_t lengthSize = sizes & 15U;
        const std::uint64_t baseOffsetSize = moreSizes >> 4;
        const std::uint64_t indexSize = version == 1 || version == 2 ? moreSizes & 15U : 0;
        const std::uint64_t idSize = version < 2 ? 2 : 4;
        const std::uint64_t itemCount = in.take(idSize);
        const std::uint64_t extentSize = indexSize + offsetSize + lengthSize;
        for (std::uint64_t item = 0; item < itemCount && in.ok(); ++item) {
            const std::uint64_t itemId = in.take(idSize);
            const std::uint64_t method = version == 1 || version == 2 ? in.take(2) & 15U : 0;
            const std::uint64_t dataReference = in.take(2);
            const std::uint64_t base = in.take(baseOffsetSize);
            const std::uint64_t extentCount = in.take(2);
            std::vector<Extent> extents;
            // Extents without fields take no bytes: one stands for all of them.
            const std::uint64_t stored
                = extentSize == 0 ? std::min<std::uint64_t>(extentCount, 1) : extentCount;
            for (std::uint64_t e = 0; e < stored && in.ok(); ++e) {
                (void)in.take(indexSize);
                const std::uint64_t offset = in.take(offsetSize);
                const std::uint64_t length = in.take(lengthSize);
                if (itemId == id)
                    extents.push_back({ base + offset, length });
            }
            if (itemId == id) {
                if (!in.ok() || method != 0 || dataReference != 0 || extents.empty())
                    return std::nullopt;
                return extents;
            }
        }
        return std::nullopt;
    }

    // The payload of meta's iloc box, or nothing when it is missing or implausibly large.
    [[nodiscard]] std::vector<std::uint8_t> ilocPayload(ByteSource& source, const std::vector<Box>& topLevel)
    {
        const auto meta
            = std::find_if(topLevel.begin(), topLevel.end(), [](const Box& b) { return isType(b, "meta"); });
        if (meta == topLevel.end() || meta->box.end - meta->payload < 4)
            return {};
        // meta is a full box: version and flags come before its children.
        for (const Box& child : walkBoxes(source, meta->payload + 4, meta->box.end)) {
            if (isType(child, "iloc") && child.box.end - child.payload <= MAX_ILOC_BYTES)
                return source.bytesAt(child.payload, static_cast<std::size_t>(child.box.end - child.payload));
        }
        return {};
    }

    // The EXIF item's bytes. libheif was handed zeros for mdat, so an item stored there is read
    // from the file where iloc places it; one built in meta comes from libheif's copy.
    [[nodiscard]] std::vector<std::uint8_t> exifItem(ByteSource& source, const std::vector<Box>& topLevel,
        heif_image_handle* handle, heif_item_id id, std::size_t size)
    {
        std::vector<std::uint8_t> bytes;
        const std::vector<std::uint8_t> iloc = ilocPayload(source, topLevel);
        if (const auto extents = itemExtents(iloc, id)) {
            for (const Extent& extent : *extents) {
                std::uint64_t wanted = size - bytes.size();
                if (extent.length != 0)
                    wanted = std::min(wanted, extent.length);
                if (extent.offset > static_cast<std::uint64_t>(source.size()))
                    return {};
                const std::vector<std::uint8_t> part = source.bytesAt(
                    static_cast<std::int64_t>(extent.offset), static_cast<std::size_t>(wanted));
                if (part.size() != wanted)
                    return {};
                bytes.insert(bytes.end(), part.begin(), part.end());
                if (bytes.size() == size)
                    break;
            }
            return bytes.size() == size ? bytes : std::vector<std::uint8_t> {};
        }
        bytes.resize(size);
        if (HeifLibrary::load()->metadata(handle, id, bytes.data()).code != heif_error_Ok)
            return {};
        return bytes;
    }

    // The primary image's first EXIF block, or nothing. Its first four bytes are the big-endian
    // offset from their end to the TIFF header.
    [[nodiscard]] ExifFacts primaryExif(
        ByteSource& source, const std::vector<Box>& topLevel, heif_image_handle* handle)
    {
        heif_item_id id = 0;
        if (HeifLibrary::load()->metadataIds(handle, "Exif", &id, 1) != 1)
            return {};
        const std::size_t size = HeifLibrary::load()->metadataSize(handle, id);
        if (size < 4 || size > MAX_EXIF_BYTES)
            return {};
        const std::vector<std::uint8_t> block = exifItem(source, topLevel, handle, id, size);
        if (block.size() < 4)
            return {};
        const std::uint32_t offset = be32(block, 0);
        if (offset >= block.size() - 4)
            return {};
        return readExif(std::span(block).subspan(4 + offset));
    }

} // namespace

bool isHeif(std::span<const std::uint8_t> head)
{
    static constexpr std::array<std::uint8_t, 4> FTYP { 'f', 't', 'y', 'p' };
    if (head.size() < 16 || !startsWith(head.subspan(4), FTYP))
        return false;
    if (isHeifBrand(head.subspan(8, 4)))
        return true;
    // Compatible brands follow the minor version, up to the end of the box (or of the head).
    const std::size_t boxEnd = std::min<std::size_t>(be32(head, 0), head.size());
    for (std::size_t at = 16; at + 4 <= boxEnd; at += 4) {
        if (isHeifBrand(head.subspan(at, 4)))
            return true;
    }
    return false;
}

ProbeResult readHeif(ByteSource& source)
{
    const HeifLibrary* const library = HeifLibrary::load();
    if (library == nullptr)
        return {};
    const std::unique_ptr<heif_context, HeifLibrary::ContextFree> context(library->contextAlloc());
    if (!context)
        return {};
    const std::vector<Box> topLevel = walkBoxes(source, 0, source.size());
    // libheif would parse every one of the boxes again, at far greater cost.
    if (source.isOverBudget())
        return {};
    HeifStream stream { source };
    for (const Box& box : topLevel) {
        if (isType(box, "mdat"))
            stream.unread.push_back({ box.payload, box.box.end });
    }
    stream.budget = 2 * source.size() + MAX_ILOC_BYTES;
    heif_reader reader {};
    reader.reader_api_version = 1;
    reader.get_position = streamPosition;
    reader.read = streamRead;
    reader.seek = streamSeek;
    reader.wait_for_file_size = streamWaitForSize;
    // Reads the boxes that describe the file; the coded image data in mdat is left unread.
    if (library->readFromReader(context.get(), &reader, &stream, nullptr).code != heif_error_Ok)
        return {};

    heif_image_handle* primary = nullptr;
    if (library->primaryImageHandle(context.get(), &primary).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image_handle, HeifLibrary::HandleRelease> handle(primary);

    // The size as displayed: libheif swaps it for a quarter-turn irot (a mirror keeps it).
    const int width = library->width(handle.get());
    const int height = library->height(handle.get());
    if (width <= 0 || height <= 0)
        return {};

    ProbeResult result;
    result.ok = true;
    result.widthPx = width;
    result.heightPx = height;
    result.pixelFormat
        = library->hasAlpha(handle.get()) != 0 ? PixelFormat::ARGB_32BPP : PixelFormat::RGB_24BPP;
    // HEIF's own irot already turned the picture, so EXIF's orientation is not applied again.
    const ExifFacts exif = primaryExif(source, topLevel, handle.get());
    if (exif.hasResolution)
        setResolution(result, exif.dpiX, exif.dpiY, ResolutionSource::Heif, exifUnit(exif));
    else
        setResolution(result, DEFAULT_DPI, DEFAULT_DPI);
    return result;
}

} // namespace cmcheck
