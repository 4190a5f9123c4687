#pragma once

#include <QByteArray>

#include <optional>

namespace cmcheck::test {

enum class HeifCodec { Hevc, Av1 };

// A HEIC (HEVC) or AVIF (AV1) file written by libheif's own encoders: ftyp, meta, then mdat
// with the coded image and the EXIF item.
struct HeifPicture {
    int width = 64;
    int height = 48;
    bool alpha = false;
    HeifCodec codec = HeifCodec::Hevc;
    // EXIF-style orientation 1-8, which libheif writes as irot and imir boxes.
    int orientation = 1;
    // An EXIF block starting with the TIFF header; libheif puts the offset field in front.
    std::optional<QByteArray> exif {};
    // Pseudo-random pixels coded at top quality, so mdat is large.
    bool noisePixels = false;
};

[[nodiscard]] QByteArray heifPicture(const HeifPicture& picture);

} // namespace cmcheck::test
