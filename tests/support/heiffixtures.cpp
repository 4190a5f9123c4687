#include "heiffixtures.h"

#include "bytebuilder.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <libheif/heif.h>

namespace cmcheck::test {

namespace {

    void check(const heif_error& error, const char* step)
    {
        if (error.code != heif_error_Ok)
            throw std::runtime_error(
                std::string("libheif could not write a fixture (") + step + "): " + error.message);
    }

    // Called by heif_context_write with the array's address as userdata; the Ok result tells
    // libheif to go on.
    heif_error appendOutput(heif_context*, const void* data, size_t size, void* userdata)
    {
        static_cast<QByteArray*>(userdata)->append(
            static_cast<const char*>(data), static_cast<qsizetype>(size));
        return heif_error { heif_error_Ok, heif_suberror_Unspecified, "" };
    }

    // These deleters let unique_ptr release libheif's C objects, also when a later check throws.
    struct ContextFree {
        void operator()(heif_context* context) const { heif_context_free(context); }
    };
    struct ImageRelease {
        void operator()(heif_image* image) const { heif_image_release(image); }
    };
    struct EncoderRelease {
        void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
    };
    struct HandleRelease {
        void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
    };
    struct OptionsFree {
        void operator()(heif_encoding_options* options) const { heif_encoding_options_free(options); }
    };

    [[nodiscard]] std::unique_ptr<heif_image, ImageRelease> makeImage(const HeifPicture& picture)
    {
        heif_image* raw = nullptr;
        check(heif_image_create(picture.width, picture.height, heif_colorspace_RGB,
                  picture.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &raw),
            "image");
        // Ownership is taken right after the check, before adding the plane can throw.
        std::unique_ptr<heif_image, ImageRelease> image(raw);
        check(heif_image_add_plane(image.get(), heif_channel_interleaved, picture.width, picture.height, 8),
            "plane");
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        const int channels = picture.alpha ? 4 : 3;
        std::uint32_t noise = 12345;
        for (int y = 0; y < picture.height; ++y) {
            // Rows are stepped by the stride libheif reports, as it may pad them beyond width
            // times channels.
            std::uint8_t* row = plane + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < picture.width * channels; ++x) {
                noise = noise * 1664525U + 1013904223U;
                row[x] = picture.noisePixels ? static_cast<std::uint8_t>(noise >> 24) : 0x80;
                // Every fourth byte is alpha: byte 3 gets 0 and byte 7 gets 255, so transparent
                // and opaque pixels alternate along a row.
                if (picture.alpha && x % 4 == 3)
                    row[x] = x % 8 == 3 ? 0 : 255;
            }
        }
        return image;
    }

    heif_compression_format formatOf(HeifCodec codec)
    {
        return codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1;
    }

    void startLibheif()
    {
        static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
        if (!initialised)
            throw std::runtime_error("libheif did not start");
    }

} // namespace

bool heifEncoderAvailable(HeifCodec codec)
{
    startLibheif();
    return heif_have_encoder_for_format(formatOf(codec)) != 0;
}

QByteArray heifPicture(const HeifPicture& picture)
{
    if (!heifEncoderAvailable(picture.codec))
        throw HeifEncoderMissing(std::string("the libheif linked here has no ")
            + (picture.codec == HeifCodec::Hevc ? "HEVC" : "AV1") + " encoder to write the HEIF fixture");
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    check(
        heif_context_get_encoder_for_format(context.get(), formatOf(picture.codec), &rawEncoder), "encoder");
    const std::unique_ptr<heif_encoder, EncoderRelease> encoder(rawEncoder);
    heif_encoder_set_logging_level(encoder.get(), 0);
    check(heif_encoder_set_lossy_quality(encoder.get(), picture.noisePixels ? 100 : 30), "quality");

    const std::unique_ptr<heif_encoding_options, OptionsFree> options(heif_encoding_options_alloc());
    options->image_orientation = static_cast<heif_orientation>(picture.orientation);
    const auto image = makeImage(picture);
    heif_image_handle* rawHandle = nullptr;
    check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &rawHandle),
        "encode");
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    if (picture.exif) {
        check(heif_context_add_exif_metadata(context.get(), handle.get(), picture.exif->constData(),
                  static_cast<int>(picture.exif->size())),
            "exif");
    }

    QByteArray bytes;
    heif_writer writer { 1, appendOutput };
    check(heif_context_write(context.get(), &writer, &bytes), "write");
    return bytes;
}

} // namespace cmcheck::test

namespace cmcheck::test {

namespace {

    // The size field counts its own four bytes and the four of the type, so a payload of 4 bytes
    // gives a box of 12. The type must be exactly four characters.
    QByteArray box(std::string_view type, const QByteArray& payload)
    {
        return ByteBuilder()
            .be32(static_cast<std::uint32_t>(8 + payload.size()))
            .ascii(type)
            .bytes(payload)
            .data();
    }

    // A version byte and three zero flag bytes come before the payload, so a full box has 12 bytes
    // of overhead.
    QByteArray fullBox(std::string_view type, std::uint8_t version, const QByteArray& payload)
    {
        return box(type, ByteBuilder().u8(version).zeros(3).bytes(payload).data());
    }

    QByteArray ispe(int width, int height)
    {
        return fullBox("ispe", 0,
            ByteBuilder()
                .be32(static_cast<std::uint32_t>(width))
                .be32(static_cast<std::uint32_t>(height))
                .data());
    }

} // namespace

// Builds every box except the location table first, then fixes the tile offsets in two passes. The
// rows, columns, cell list and tile count are written as given, without being checked against each
// other.
QByteArray heifGrid(const HeifGrid& grid)
{
    // Item 1 is the grid, items 2 … tiles + 1 the tiles; each tile's data is 4 bytes in mdat,
    // the grid's 8 bytes in idat.
    std::vector<int> cells = grid.cells;
    // Without a list, each cell takes the tile of its own number in reading order: 2 rows of 3
    // columns give 0 to 5.
    if (cells.empty()) {
        for (int i = 0; i < grid.rows * grid.columns; ++i)
            cells.push_back(i);
    }
    const auto itemCount = static_cast<std::uint16_t>(grid.tiles + 1);

    ByteBuilder infe;
    // An item entry holds the item number, a zero protection index, the four-character type and an
    // empty, zero-terminated name.
    infe.bytes(fullBox("infe", 2, ByteBuilder().be16(1).be16(0).ascii("grid").u8(0).data()));
    for (int t = 0; t < grid.tiles; ++t)
        infe.bytes(fullBox("infe", 2,
            ByteBuilder().be16(static_cast<std::uint16_t>(t + 2)).be16(0).ascii("hvc1").u8(0).data()));
    const QByteArray iinf = fullBox("iinf", 0, ByteBuilder().be16(itemCount).bytes(infe.data()).data());

    ByteBuilder dimg;
    // The count comes from the cell list, not from the number of tiles, so a tile may be used
    // twice or not at all.
    dimg.be16(1).be16(static_cast<std::uint16_t>(cells.size()));
    for (const int cell : cells)
        dimg.be16(static_cast<std::uint16_t>(cell + 2));
    const QByteArray iref = fullBox("iref", 0, box("dimg", dimg.data()));

    // The order matters, because items refer to properties by position from 1: the grid's size is
    // property 1 and the tile size is property 2.
    const QByteArray ipco
        = box("ipco", ispe(grid.width, grid.height) + ispe(grid.tileWidth, grid.tileHeight));
    ByteBuilder ipma;
    // The top bit of 0x81 marks the property as essential and the rest is its position, 1; the
    // tiles use 0x82 for position 2.
    ipma.be32(itemCount).be16(1).u8(1).u8(0x81);
    for (int t = 0; t < grid.tiles; ++t)
        ipma.be16(static_cast<std::uint16_t>(t + 2)).u8(1).u8(0x82);
    const QByteArray iprp = box("iprp", ipco + fullBox("ipma", 0, ipma.data()));

    // Rows and columns are stored less one, so a grid of 2 by 3 is written as 1 and 2. Zero flags
    // select 16-bit width and height.
    const QByteArray gridData = ByteBuilder()
                                    .u8(0)
                                    .u8(0)
                                    .u8(static_cast<std::uint8_t>(grid.rows - 1))
                                    .u8(static_cast<std::uint8_t>(grid.columns - 1))
                                    .be16(static_cast<std::uint16_t>(grid.width))
                                    .be16(static_cast<std::uint16_t>(grid.height))
                                    .data();
    const QByteArray idat = box("idat", gridData);

    // The size of 24 is 4 for itself, 8 for type and brand, 4 for the minor version and 8 for two
    // compatible brands.
    const QByteArray ftyp = ByteBuilder().be32(24).ascii("ftypheic").be32(0).ascii("mif1heic").data();
    // iloc v1 (construction methods): 4-byte offsets and lengths, no base offset. The tiles'
    // offsets are known once meta's size is: meta's size does not depend on them.
    const auto ilocFor = [&](std::uint32_t mdatPayload) {
        ByteBuilder iloc;
        iloc.u8(0x44).u8(0x00).be16(itemCount);
        // Construction method 1 places the grid's data in idat, at offset 0; the tiles below use
        // method 0, whose offsets count from the start of the file.
        iloc.be16(1).be16(1).be16(0).be16(1).be32(0).be32(static_cast<std::uint32_t>(gridData.size()));
        for (int t = 0; t < grid.tiles; ++t)
            iloc.be16(static_cast<std::uint16_t>(t + 2))
                .be16(0)
                .be16(0)
                .be16(1)
                .be32(mdatPayload + 4U * static_cast<std::uint32_t>(t))
                .be32(4);
        return fullBox("iloc", 1, iloc.data());
    };
    const QByteArray hdlr = fullBox("hdlr", 0, ByteBuilder().be32(0).ascii("pict").zeros(12).u8(0).data());
    const QByteArray pitm = fullBox("pitm", 0, ByteBuilder().be16(1).data());
    const auto metaFor = [&](std::uint32_t mdatPayload) {
        return fullBox("meta", 0, hdlr + pitm + ilocFor(mdatPayload) + iinf + iref + iprp + idat);
    };
    // A first pass with a dummy offset measures meta, which works because offsets are always four
    // bytes wide.
    const auto metaSize = static_cast<std::uint32_t>(metaFor(0).size());
    // The added 8 is the header of mdat. For one row of two tiles, ftyp is 24 and meta 328, so the
    // tiles start at 360 and 364.
    const auto mdatPayload = static_cast<std::uint32_t>(ftyp.size()) + metaSize + 8;
    QByteArray tiles;
    for (int t = 0; t < grid.tiles; ++t)
        tiles += ByteBuilder().be32(0).data();
    // The order must match the offset sum above: anything placed before mdat's payload would shift
    // the tiles away from their recorded positions.
    return ftyp + metaFor(mdatPayload) + box("mdat", tiles);
}

} // namespace cmcheck::test
