#pragma once

#include <libheif/heif.h>

namespace cmcheck {

// libheif, loaded when the first HEIF file is met: it links its codecs directly (HEVC, AV1 and
// more), so loading it at start-up would cost every run, most of which meet no HEIF. The probe
// reads HEIF headers through it and the preview decodes HEIF pictures through it.
struct HeifLibrary {
    // The library's functions, or nullptr when it cannot be loaded or lacks one of them (HEIF
    // files then read as no picture). The first call, from whichever thread, loads and
    // initialises it for the rest of the process; later calls return the same.
    [[nodiscard]] static const HeifLibrary* load();

    // Deleters for std::unique_ptr: objects the loaded library made go back to it.
    struct ContextFree {
        void operator()(heif_context* context) const { load()->contextFree(context); }
    };
    struct HandleRelease {
        void operator()(heif_image_handle* handle) const { load()->handleRelease(handle); }
    };
    struct ImageRelease {
        void operator()(heif_image* image) const { load()->imageRelease(image); }
    };

    decltype(&heif_init) init = nullptr;
    decltype(&heif_context_alloc) contextAlloc = nullptr;
    decltype(&heif_context_free) contextFree = nullptr;
    decltype(&heif_context_read_from_reader) readFromReader = nullptr;
    decltype(&heif_context_read_from_memory_without_copy) readFromMemory = nullptr;
    decltype(&heif_context_get_primary_image_handle) primaryImageHandle = nullptr;
    decltype(&heif_image_handle_release) handleRelease = nullptr;
    decltype(&heif_image_handle_get_width) width = nullptr;
    decltype(&heif_image_handle_get_height) height = nullptr;
    decltype(&heif_image_handle_has_alpha_channel) hasAlpha = nullptr;
    decltype(&heif_image_handle_get_list_of_metadata_block_IDs) metadataIds = nullptr;
    decltype(&heif_image_handle_get_metadata_size) metadataSize = nullptr;
    decltype(&heif_image_handle_get_metadata) metadata = nullptr;
    decltype(&heif_decode_image) decodeImage = nullptr;
    decltype(&heif_image_get_width) imageWidth = nullptr;
    decltype(&heif_image_get_height) imageHeight = nullptr;
    decltype(&heif_image_get_plane_readonly) plane = nullptr;
    decltype(&heif_image_release) imageRelease = nullptr;
};

} // namespace cmcheck
