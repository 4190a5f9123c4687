#include "hostilefixtures.h"

#include "bytebuilder.h"
#include "heiffixtures.h"
#include "jpegfixtures.h"
#include "measure/pixelformat.h"
#include "pngfixtures.h"
#include "webpfixtures.h"

namespace cmcheck::test {

namespace {

    constexpr std::int64_t KIB = 1024;
    constexpr std::int64_t MIB = 1024 * KIB;
    constexpr std::int64_t SPARSE_SIZE = 1536 * MIB; // what the huge chunks declare, about 1.5 GB

    // A classic little-endian TIFF, 40 × 20 gray at 300 dpi, whose one directory also holds
    // `tags` private BYTE tags of 15 MiB each, all naming the same block of data.
    QByteArray tiffWithBigTags(int tags)
    {
        constexpr std::uint32_t BLOCK = 15 * MIB;
        constexpr std::uint32_t PIXELS = 40 * 20;
        const auto entries = static_cast<std::uint32_t>(12 + tags);
        const std::uint32_t rationals = 8 + 2 + entries * 12 + 4;
        const std::uint32_t strip = rationals + 16;
        const std::uint32_t block = strip + PIXELS;
        ByteBuilder tiff;
        tiff.ascii("II").le16(42).le32(8).le16(static_cast<std::uint16_t>(entries));
        const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count,
                               std::uint32_t value) { tiff.le16(tag).le16(type).le32(count).le32(value); };
        constexpr std::uint16_t BYTE = 1;
        constexpr std::uint16_t SHORT = 3;
        constexpr std::uint16_t LONG = 4;
        constexpr std::uint16_t RATIONAL = 5;
        entry(256, LONG, 1, 40);
        entry(257, LONG, 1, 20);
        entry(258, SHORT, 1, 8);
        entry(259, SHORT, 1, 1);
        entry(262, SHORT, 1, 1);
        entry(273, LONG, 1, strip);
        entry(277, SHORT, 1, 1);
        entry(278, LONG, 1, 20);
        entry(279, LONG, 1, PIXELS);
        entry(282, RATIONAL, 1, rationals);
        entry(283, RATIONAL, 1, rationals + 8);
        entry(296, SHORT, 1, 2);
        for (int i = 0; i < tags; ++i)
            entry(static_cast<std::uint16_t>(40000 + i), BYTE, BLOCK, block);
        tiff.le32(0).le32(300).le32(1).le32(300).le32(1).zeros(PIXELS).zeros(BLOCK);
        return tiff.data();
    }

    QByteArray tiffWith40BigTags() { return tiffWithBigTags(40); }
    QByteArray tiffWith200BigTags() { return tiffWithBigTags(200); }

    // A 40 × 20 RGB PNG with `chunks` spliced in after IHDR.
    QByteArray pngWith(const QByteArray& chunks)
    {
        QByteArray png = writePng({});
        return png.insert(PNG_AFTER_HEADER, chunks);
    }

    // A chunk header that declares `length` bytes; only what follows in the file is there.
    QByteArray chunkHeader(std::uint32_t length, std::string_view type)
    {
        return ByteBuilder().be32(length).ascii(type).data();
    }

    QByteArray png100000ChunksBeforeImageData()
    {
        const QByteArray empty = pngChunk("prVt", {});
        QByteArray chunks;
        chunks.reserve(empty.size() * 100000);
        for (int i = 0; i < 100000; ++i)
            chunks += empty;
        return pngWith(chunks);
    }

    // Under 300 bytes: libpng sizes the eXIf block by the length the chunk declares.
    QByteArray pngExifDeclaring1_8Gb()
    {
        return pngWith(chunkHeader(0x70000000, "eXIf") + QByteArray(64, '\0'));
    }

    // A critical chunk libpng does not know is read through to its end before it gives up.
    QByteArray pngUnknownCriticalChunk()
    {
        return pngWith(
            chunkHeader(static_cast<std::uint32_t>(SPARSE_SIZE), "QUAL") + QByteArray(12 * MIB, '\0'));
    }

    // A 40 × 20 lossy frame behind a VP8X header that promises EXIF, then `chunks`.
    QByteArray webpWith(const QByteArray& chunks)
    {
        const QByteArray simple = webpPicture({ .width = 40, .height = 20 });
        return riffWebp(webpChunk("VP8X", vp8xPayload(VP8X_EXIF, 40, 20)) + simple.mid(12) + chunks);
    }

    QByteArray webp100000ChunksBeforeExif()
    {
        const QByteArray empty = webpChunk("JUNK", {});
        QByteArray chunks;
        chunks.reserve(empty.size() * 100000);
        for (int i = 0; i < 100000; ++i)
            chunks += empty;
        return webpWith(chunks + webpChunk("EXIF", {}));
    }

    // The EXIF chunk declares nearly 4 GiB; the reader takes no more than an EXIF block needs.
    QByteArray webpHugeExifChunk()
    {
        return webpWith(ByteBuilder().ascii("EXIF").le32(0xFFFFFFF0U).data() + QByteArray(12 * MIB, '\0'));
    }

    QByteArray jpeg10000Segments()
    {
        JpegFixture fixture;
        fixture.segments.assign(10000, JpegSegment { 0xEF, QByteArray(4, 'x') });
        return writeJpeg(fixture);
    }

    // An ftyp that names HEIC, then a hundred thousand empty boxes where meta should be.
    QByteArray heif100000Boxes()
    {
        ByteBuilder heif;
        heif.be32(24).ascii("ftypheic").be32(0).ascii("mif1heic");
        for (int i = 0; i < 100000; ++i)
            heif.be32(8).ascii("free");
        return heif.data();
    }

    // A grid of 27 × 27 cells that all name the same coded tile: libheif 1.15 aborted on it.
    QByteArray heifGridOfOneTile()
    {
        return heifGrid({ .rows = 27,
            .columns = 27,
            .width = 1728,
            .height = 1728,
            .tiles = 1,
            .cells = std::vector<int>(729, 0) });
    }

} // namespace

std::vector<HostileFixture> hostileFixtures()
{
    const ProbeResult tiffPicture { true, 40, 20, 300.0F, 300.0F, PixelFormat::INDEXED_8BPP };
    const ProbeResult webpPicture { true, 40, 20, 96.0F, 96.0F, PixelFormat::RGB_24BPP };
    return {
        { "tiff_40_tags_of_15_MiB_on_one_block", tiffWith40BigTags, 0, tiffPicture, 64 * KIB },
        { "tiff_200_tags_of_15_MiB_on_one_block", tiffWith200BigTags, 0, tiffPicture, 64 * KIB },
        { "png_100000_chunks_before_the_image_data", png100000ChunksBeforeImageData, 0, {}, 64 * KIB },
        { "png_exif_chunk_declaring_1_8_GB", pngExifDeclaring1_8Gb, SPARSE_SIZE, {}, 4 * KIB },
        { "png_unknown_critical_chunk_of_1_5_GB", pngUnknownCriticalChunk, SPARSE_SIZE, {}, 8 * MIB },
        { "webp_100000_chunks_before_exif", webp100000ChunksBeforeExif, 0, {}, 64 * KIB },
        { "webp_exif_chunk_declaring_4_GB", webpHugeExifChunk, SPARSE_SIZE, webpPicture, 2 * MIB },
        { "jpeg_10000_segments_before_the_frame", jpeg10000Segments, 0, {}, 8 * MIB },
        { "heif_100000_boxes_and_no_meta", heif100000Boxes, 0, {}, 8 * MIB },
        { "heif_grid_of_27_by_27_cells_naming_one_tile", heifGridOfOneTile, 0,
            ProbeResult { true, 1728, 1728, 96.0F, 96.0F, PixelFormat::RGB_24BPP }, 64 * KIB },
    };
}

} // namespace cmcheck::test
