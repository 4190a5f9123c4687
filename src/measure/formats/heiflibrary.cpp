/*
 * Fills one process-wide table of libheif function pointers by looking each up by name at run
 * time, so callers reach libheif through the table. The outcome of the first call, success or
 * failure, is kept and handed to later callers.
 */
#include "heiflibrary.h"

#include "../sharedlibrary.h"

namespace cmcheck {

const HeifLibrary* HeifLibrary::load()
{
    // A static's initialisation runs once even when threads race to it: the probe's pool and
    // the preview's worker may meet their first HEIF file at the same moment.
    static const HeifLibrary* const loaded = []() -> const HeifLibrary* {
        // Static so that it outlives this lambda: the pointers bound below lead into the library
        // it holds.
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
        static HeifLibrary functions;
        // The compiler cannot check that a name belongs to its field, whose type comes from
        // libheif's header, so each pair must be matched by hand.
        const auto bind = [](auto& function, const char* name) { return library.bind(function, name); };
        // The chain stops at the first name that fails, leaving later fields null; with only
        // heif_image_release absent, 17 bound functions still count as incomplete.
        const bool complete = bind(functions.init, "heif_init")
            && bind(functions.contextAlloc, "heif_context_alloc")
            && bind(functions.contextFree, "heif_context_free")
            && bind(functions.readFromReader, "heif_context_read_from_reader")
            && bind(functions.readFromMemory, "heif_context_read_from_memory_without_copy")
            && bind(functions.primaryImageHandle, "heif_context_get_primary_image_handle")
            && bind(functions.handleRelease, "heif_image_handle_release")
            && bind(functions.width, "heif_image_handle_get_width")
            && bind(functions.height, "heif_image_handle_get_height")
            && bind(functions.hasAlpha, "heif_image_handle_has_alpha_channel")
            && bind(functions.metadataIds, "heif_image_handle_get_list_of_metadata_block_IDs")
            && bind(functions.metadataSize, "heif_image_handle_get_metadata_size")
            && bind(functions.metadata, "heif_image_handle_get_metadata")
            && bind(functions.decodeImage, "heif_decode_image")
            && bind(functions.imageWidth, "heif_image_get_width")
            && bind(functions.imageHeight, "heif_image_get_height")
            && bind(functions.plane, "heif_image_get_plane_readonly")
            && bind(functions.imageRelease, "heif_image_release");
        // This null is stored in loaded too, so a failed load is not retried.
        if (!complete)
            return nullptr;
        // Registers the built-in decoders; libheif stays initialised for the process.
        functions.init(nullptr);
        return &functions;
    }();
    return loaded;
}

} // namespace cmcheck
