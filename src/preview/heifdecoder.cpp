#include "formatdecoders.h"
#include "measure/formats/heiflibrary.h"

#include <QFile>

#include <memory>

#include <libheif/heif.h>

namespace cmcheck {

namespace {

    // A picture larger than this is not decoded for a preview: libheif decodes it whole.
    constexpr qint64 MAX_PIXELS = 200'000'000;

} // namespace

QImage decodeHeif(const QString& path)
{
    const HeifLibrary* const library = HeifLibrary::load();
    if (library == nullptr)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<heif_context, HeifLibrary::ContextFree> context(library->contextAlloc());
    if (!context
        || library
                ->readFromMemory(
                    context.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()), nullptr)
                .code
            != heif_error_Ok)
        return {};
    heif_image_handle* primary = nullptr;
    if (library->primaryImageHandle(context.get(), &primary).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image_handle, HeifLibrary::HandleRelease> handle(primary);
    const qint64 pixels = qint64 { library->width(handle.get()) } * library->height(handle.get());
    if (pixels <= 0 || pixels > MAX_PIXELS)
        return {};
    // Decoded as shown: libheif applies the file's irot and imir itself.
    heif_image* decoded = nullptr;
    if (library
            ->decodeImage(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code
        != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image, HeifLibrary::ImageRelease> image(decoded);
    const int width = library->imageWidth(image.get(), heif_channel_interleaved);
    const int height = library->imageHeight(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = library->plane(image.get(), heif_channel_interleaved, &stride);
    if (plane == nullptr || width <= 0 || height <= 0 || stride < 4 * width)
        return {};
    // A copy: the plane goes with libheif's image.
    return QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
}

} // namespace cmcheck
