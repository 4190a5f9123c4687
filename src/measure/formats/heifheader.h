#pragma once

#include <cstdint>
#include <vector>

namespace cmcheck {

class ByteSource;

// What a HEIF file's boxes (ISO/IEC 23008-12) say about its primary image, read without
// libheif: the probe measures from it, and the preview hands libheif only a file whose header
// passed it (see isDecodable).
struct HeifHeader {
    bool ok = false; // the boxes describe a primary image with a size
    int width = 0; // as displayed: clean aperture and quarter turns applied
    int height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> exif; // the primary image's first EXIF block, empty when none
    // What decoding the primary image takes: its coded images (grid tiles, alpha) and their
    // pixels, the output included. Set only when every item reference it follows is unique,
    // resolves to an image and nests at most two deep.
    bool soundReferences = false;
    int codedImages = 0;
    std::int64_t codedPixels = 0; // the coded images' own sizes, padding included
    std::int64_t outputPixels = 0;
};

// Reads the header of a file whose signature is HEIF's, within the source's probe budget.
[[nodiscard]] HeifHeader readHeifHeader(ByteSource& source);

// How far a HEIF picture may go before libheif is asked to decode it.
namespace HeifDecodeBudget {
    inline constexpr int CODED_IMAGES = 1024;
    // Above the largest camera pictures (61 MP); tiles may pad the picture out a little.
    inline constexpr std::int64_t OUTPUT_PIXELS = std::int64_t { 64 } * 1000 * 1000;
    inline constexpr std::int64_t CODED_PIXELS = std::int64_t { 80 } * 1000 * 1000;
}

// Whether libheif may be handed the file: its header read, its references sound, its coded
// images and pixels within the decode budget.
[[nodiscard]] bool isDecodable(const HeifHeader& header);

} // namespace cmcheck
