#include "formatdecoders.h"
#include "measure/sharedlibrary.h"

#include <QFile>

#include <memory>
#include <type_traits>

#include <libheif/heif.h>

namespace cmcheck {

namespace {

    // A picture larger than this is not decoded for a preview: libheif decodes it whole.
    constexpr qint64 MAX_PIXELS = 200'000'000;

    // libheif, loaded when the first HEIF picture is shown, as the probe loads it.
    struct Heif {
        decltype(&heif_init) init = nullptr;
        decltype(&heif_context_alloc) contextAlloc = nullptr;
        decltype(&heif_context_free) contextFree = nullptr;
        decltype(&heif_context_read_from_memory_without_copy) readFromMemory = nullptr;
        decltype(&heif_context_get_primary_image_handle) primaryImageHandle = nullptr;
        decltype(&heif_image_handle_release) handleRelease = nullptr;
        decltype(&heif_image_handle_get_width) width = nullptr;
        decltype(&heif_image_handle_get_height) height = nullptr;
        decltype(&heif_decode_image) decodeImage = nullptr;
        decltype(&heif_image_get_width) imageWidth = nullptr;
        decltype(&heif_image_get_height) imageHeight = nullptr;
        decltype(&heif_image_get_plane_readonly) plane = nullptr;
        decltype(&heif_image_release) imageRelease = nullptr;
    };

    const Heif* heif()
    {
        static const Heif* const loaded = []() -> const Heif* {
            static const SharedLibrary library
            {
#if defined(_WIN32)
                "heif.dll", "libheif.dll", "libheif-1.dll"
#elif defined(__APPLE__)
                "libheif.1.dylib", "libheif.dylib"
#else
                "libheif.so.1", "libheif.so"
#endif
            };
            static Heif functions;
            const auto bind = [](auto& function, const char* name) {
                function
                    = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.symbol(name));
                return function != nullptr;
            };
            const bool complete = bind(functions.init, "heif_init")
                && bind(functions.contextAlloc, "heif_context_alloc")
                && bind(functions.contextFree, "heif_context_free")
                && bind(functions.readFromMemory, "heif_context_read_from_memory_without_copy")
                && bind(functions.primaryImageHandle, "heif_context_get_primary_image_handle")
                && bind(functions.handleRelease, "heif_image_handle_release")
                && bind(functions.width, "heif_image_handle_get_width")
                && bind(functions.height, "heif_image_handle_get_height")
                && bind(functions.decodeImage, "heif_decode_image")
                && bind(functions.imageWidth, "heif_image_get_width")
                && bind(functions.imageHeight, "heif_image_get_height")
                && bind(functions.plane, "heif_image_get_plane_readonly")
                && bind(functions.imageRelease, "heif_image_release");
            if (!complete)
                return nullptr;
            // Initialising twice (the probe does too) only counts up; libheif stays for the process.
            functions.init(nullptr);
            return &functions;
        }();
        return loaded;
    }

    struct ContextFree {
        void operator()(heif_context* context) const { heif()->contextFree(context); }
    };
    struct HandleRelease {
        void operator()(heif_image_handle* handle) const { heif()->handleRelease(handle); }
    };
    struct ImageRelease {
        void operator()(heif_image* image) const { heif()->imageRelease(image); }
    };

} // namespace

QImage decodeHeif(const QString& path)
{
    const Heif* const library = heif();
    if (library == nullptr)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<heif_context, ContextFree> context(library->contextAlloc());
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
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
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
    const std::unique_ptr<heif_image, ImageRelease> image(decoded);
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
