#include "decodebudget.h"
#include "formatdecoders.h"
#include "measure/bytesource.h"
#include "measure/formats/heifheader.h"
#include "measure/formats/heiflibrary.h"

#include <memory>
#include <span>

#include <libheif/heif.h>

namespace cmcheck {

namespace {

    void releaseImage(void* image) { HeifLibrary::load()->imageRelease(static_cast<heif_image*>(image)); }

} // namespace

QImage decodeHeif(QIODevice& file, DecodeBudget& budget)
{
    // libheif reads the whole file from memory: HEIF pictures are a few MiB.
    if (file.size() > DecodeLimits::BUFFER_BYTES) {
        budget.refuse();
        return {};
    }
    const QByteArray bytes = file.readAll();
    const std::span<const std::uint8_t> view(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    // libheif 1.15 aborts the process on some files it cannot read (a grid whose tiles repeat):
    // it is handed only a file whose boxes our own reader found sound and within the budget.
    MemoryByteSource source(view);
    const HeifHeader header = readHeifHeader(source);
    if (!header.ok)
        return {};
    if (!isDecodable(header)) {
        budget.refuse();
        return {};
    }
    const HeifLibrary* const library = HeifLibrary::load();
    if (library == nullptr || budget.shouldStop())
        return {};
    const std::unique_ptr<heif_context, HeifLibrary::ContextFree> context(library->contextAlloc());
    if (!context
        || library->readFromMemory(context.get(), bytes.constData(), view.size(), nullptr).code
            != heif_error_Ok)
        return {};
    heif_image_handle* primary = nullptr;
    if (library->primaryImageHandle(context.get(), &primary).code != heif_error_Ok)
        return {};
    const std::unique_ptr<heif_image_handle, HeifLibrary::HandleRelease> handle(primary);
    // Decoded as shown: libheif applies the file's irot and imir itself. It cannot be stopped
    // part way; the budget's limits on pixels keep it short.
    heif_image* decoded = nullptr;
    if (library
            ->decodeImage(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code
        != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, HeifLibrary::ImageRelease> image(decoded);
    const int width = library->imageWidth(image.get(), heif_channel_interleaved);
    const int height = library->imageHeight(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = library->plane(image.get(), heif_channel_interleaved, &stride);
    if (plane == nullptr || width <= 0 || height <= 0 || stride < 4 * width || budget.shouldStop())
        return {};
    // The plane stays libheif's and goes with its image, with no copy of the whole picture.
    return QImage(plane, width, height, stride, QImage::Format_RGBA8888, releaseImage, image.release());
}

} // namespace cmcheck
