#pragma once

#include <QByteArray>

#include <optional>
#include <stdexcept>
#include <vector>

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

// Thrown by heifPicture when the libheif linked here has no encoder for the codec: the
// Windows build carries libde265 and no encoder, so it reads HEIC files but cannot write one.
class HeifEncoderMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[nodiscard]] bool heifEncoderAvailable(HeifCodec codec);

// Skips the running test where heifEncoderAvailable(codec) is false.
#define CMCHECK_SKIP_WITHOUT_HEIF_ENCODER(codec)                                                             \
    if (!::cmcheck::test::heifEncoderAvailable(codec))                                                       \
    GTEST_SKIP() << "the libheif linked here has no encoder to write the HEIF fixture"

// Declares `name` as the bytes of `make()`, skipping the running test when a HEIF fixture in
// it cannot be written here.
#define CMCHECK_FIXTURE_OR_SKIP(name, make)                                                                  \
    QByteArray name;                                                                                         \
    try {                                                                                                    \
        name = (make);                                                                                       \
    } catch (const ::cmcheck::test::HeifEncoderMissing& missing) {                                           \
        GTEST_SKIP() << missing.what();                                                                      \
    }

} // namespace cmcheck::test

namespace cmcheck::test {

// A HEIF file written box by box whose primary item is a grid of coded tiles (hvc1 items with
// no real data): the header cases libheif's writer never makes. Each grid cell names a tile
// by its index in `tiles`; the same index twice is a tile that repeats.
struct HeifGrid {
    int rows = 2;
    int columns = 2;
    int width = 128; // the grid's ispe
    int height = 128;
    int tileWidth = 64;
    int tileHeight = 64;
    int tiles = 4;
    std::vector<int> cells {}; // rows × columns tile indices; empty: 0, 1, 2, … in order
};

[[nodiscard]] QByteArray heifGrid(const HeifGrid& grid);

} // namespace cmcheck::test
