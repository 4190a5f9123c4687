#include "heiffixtures.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <libheif/heif.h>

namespace cmcheck::test {

namespace {

    void check(const heif_error& error, const char* step)
    {
        if (error.code != heif_error_Ok)
            throw std::runtime_error(
                std::string("libheif could not write a fixture (") + step + "): " + error.message);
    }

    heif_error appendOutput(heif_context*, const void* data, size_t size, void* userdata)
    {
        static_cast<QByteArray*>(userdata)->append(
            static_cast<const char*>(data), static_cast<qsizetype>(size));
        return heif_error { heif_error_Ok, heif_suberror_Unspecified, "" };
    }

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
        std::unique_ptr<heif_image, ImageRelease> image(raw);
        check(heif_image_add_plane(image.get(), heif_channel_interleaved, picture.width, picture.height, 8),
            "plane");
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        const int channels = picture.alpha ? 4 : 3;
        std::uint32_t noise = 12345;
        for (int y = 0; y < picture.height; ++y) {
            std::uint8_t* row = plane + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < picture.width * channels; ++x) {
                noise = noise * 1664525U + 1013904223U;
                row[x] = picture.noisePixels ? static_cast<std::uint8_t>(noise >> 24) : 0x80;
                if (picture.alpha && x % 4 == 3)
                    row[x] = x % 8 == 3 ? 0 : 255;
            }
        }
        return image;
    }

} // namespace

QByteArray heifPicture(const HeifPicture& picture)
{
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    if (!initialised)
        throw std::runtime_error("libheif did not start");
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    check(heif_context_get_encoder_for_format(context.get(),
              picture.codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1, &rawEncoder),
        "encoder");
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
