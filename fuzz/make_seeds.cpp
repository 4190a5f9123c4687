// Writes the fuzz targets' seed corpora from the same fixture writers the tests use:
//   make_seeds DIR          one small picture per format and layout (corpus/probe)
//   make_seeds --heif DIR   HEIF files whose boxes make grids of tiles (corpus/heif)
#include "bmpfixtures.h"
#include "bytebuilder.h"
#include "giffixtures.h"
#include "heiffixtures.h"
#include "icofixtures.h"
#include "jpegfixtures.h"
#include "pngfixtures.h"
#include "psdfixtures.h"
#include "tifffixtures.h"
#include "webpfixtures.h"

#include <QDir>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

using namespace cmcheck::test;

// Gathers named byte blocks in memory, then writes each one as a fixture into the folder given
// last on the command line and prints how many there were. The optional switch picks one of two
// separate sets, and that branch returns before the mixed set is built. In the mixed set one
// fixture object per format is often changed step by step between seeds, so the order of those
// assignments decides what each later seed holds.
int main(int argc, char* argv[])
{
    // The switch counts only with a folder after it, so the check below accepts one argument, or
    // two when the first is the switch.
    const bool heif = argc == 3 && std::string_view(argv[1]) == "--heif";
    if (argc != 2 && !heif) {
        std::fprintf(stderr, "usage: make_seeds [--heif] DIR\n");
        return 2;
    }
    // The folder is the last argument in both forms: argv[1] without the switch, argv[2] with it.
    const char* const folder = argv[argc - 1];
    const QString dir = QString::fromLocal8Bit(folder);
    QDir().mkpath(dir);

    std::vector<std::pair<QString, QByteArray>> seeds;
    if (heif) {
        seeds.emplace_back("grid-2x2", heifGrid({}));
        // Four cells share two tiles, so each tile is referenced twice.
        seeds.emplace_back("grid-repeated-tile", heifGrid({ .tiles = 2, .cells = { 0, 1, 1, 0 } }));
        // Three tiles side by side over 192 pixels make 64 pixels for each column.
        seeds.emplace_back(
            "grid-1x3-wide", heifGrid({ .rows = 1, .columns = 3, .width = 192, .height = 64, .tiles = 3 }));
        seeds.emplace_back("grid-ispe-past-the-tiles", heifGrid({ .width = 1000, .height = 1000 }));
        for (const auto& [name, bytes] : seeds)
            writeFixture(dir, name, bytes);
        std::printf("wrote %zu seeds to %s\n", seeds.size(), folder);
        return 0;
    }
    seeds.emplace_back("bmp-24", makeBmp({ 8, 4, 24, 0, 11811, 11811, 40 }));
    // A negative height marks a BMP whose rows are stored top down.
    seeds.emplace_back("bmp-1-v5", makeBmp({ 8, -4, 1, 0, 3780, 1890, 124 }));
    seeds.emplace_back("bmp-rle8", makeBmp({ 8, 4, 8, 1, 0, 0, 40 }));
    seeds.emplace_back("bmp-core", makeBmp({ 8, 4, 8, 0, 0, 0, 12 }));
    seeds.emplace_back("ico", makeIco(0, 16, 2));
    // PSD keeps resolution as 16.16 fixed point, hence the shift: 300 << 16 is 300.0 pixels per
    // inch.
    seeds.emplace_back("psd-rgb", makePsd({ 1, 3, 8, 4, 8, 3, 300 << 16, 300 << 16, true }));
    seeds.emplace_back("psb-cmyk", makePsd({ 2, 4, 8, 4, 16, 4, 72 << 16, 72 << 16, false }));

    JpegFixture jpeg;
    jpeg.width = 8;
    jpeg.height = 4;
    seeds.emplace_back("jpeg-jfif", writeJpeg(jpeg));
    // Stays off for both Exif seeds, which therefore carry no JFIF density beside the Exif one.
    jpeg.jfif = false;
    jpeg.segments = { exifSegment({ ExifRational { 300, 1 }, ExifRational { 300, 1 }, 2, 6, false, true }) };
    seeds.emplace_back("jpeg-exif-le", writeJpeg(jpeg));
    // Replaces the earlier segment rather than adding to it. Unit 3 is the centimetre: 118 per cm
    // is about 300 per inch, and 59 about 150.
    jpeg.segments = { exifSegment({ ExifRational { 118, 1 }, ExifRational { 59, 1 }, 3, 8, true, true }) };
    jpeg.colours = JpegColours::Cmyk;
    seeds.emplace_back("jpeg-exif-be-cmyk", writeJpeg(jpeg));

    // Shared by the PNG, WebP and HEIC seeds below, so a change here alters all three.
    const QByteArray exif
        = exifBlock(ExifFields { ExifRational { 300, 1 }, ExifRational { 300, 1 }, 2, 6, false, false });

    PngFixture png;
    png.width = 8;
    png.height = 4;
    // Unit 1 is the metre: 11811 per metre x 0.0254 gives 300 per inch. The palette seed keeps
    // this chunk beside its Exif block.
    png.phys = PngPhys { 11811, 11811, 1 };
    seeds.emplace_back("png-rgb-phys", writePng(png));
    png.colours = PngColours::Palette;
    png.bitDepth = 4;
    png.transparency = true;
    png.exif = exif;
    seeds.emplace_back("png-palette-trns-exif", writePng(png));
    seeds.emplace_back("png-rgba16-interlaced",
        writePng(
            { .width = 9, .height = 5, .colours = PngColours::Rgba, .bitDepth = 16, .interlaced = true }));

    TiffPicture tiff;
    tiff.xResolution = 300.0F;
    tiff.yResolution = 150.0F;
    tiff.resolutionUnit = 2;
    tiff.orientation = 6;
    seeds.emplace_back("tiff-rgb-le", tiffPicture(tiff));
    // Resolution and orientation carry over from the little-endian seed; only the layout and the
    // colours change.
    tiff.bigEndian = true;
    tiff.bigTiff = true;
    tiff.photometric = Photometric::SEPARATED;
    tiff.samplesPerPixel = 4;
    seeds.emplace_back("tiff-cmyk-big-be", tiffPicture(tiff));
    // The row reader's bands: tiles of separate planes, and strips of a few rows.
    TiffPicture tiled;
    // 20 x 18 is no multiple of the tile side 16, so each plane takes 2 x 2 tiles, the right ones
    // holding 4 picture columns and the bottom ones 2 picture rows.
    tiled.width = 20;
    tiled.height = 18;
    tiled.bitsPerSample = 16;
    tiled.separatePlanes = true;
    tiled.tileSide = 16;
    tiled.compression = 8; // COMPRESSION_ADOBE_DEFLATE
    tiled.sample = [](std::uint32_t x, std::uint32_t y, std::uint16_t s) {
        // The cast keeps the low 16 bits: x 19, y 17, s 1 gives 74500, stored as 8964.
        return static_cast<std::uint16_t>(x * 3000 + y * 500 + s * 9000);
    };
    seeds.emplace_back("tiff-rgb16-tiled-planes", tiffPicture(tiled));
    TiffPicture strips;
    strips.width = 10;
    strips.height = 9;
    strips.photometric = Photometric::MIN_IS_WHITE;
    strips.samplesPerPixel = 1;
    strips.bitsPerSample = 4;
    // Nine rows at two a strip make five strips, the last with a single row.
    strips.rowsPerStrip = 2;
    strips.compression = 5; // COMPRESSION_LZW
    strips.sample = [](std::uint32_t x, std::uint32_t y, std::uint16_t) {
        // The remainder keeps values within four bits: x 9, y 8 gives 17, stored as 1.
        return static_cast<std::uint16_t>((x + y) % 16);
    };
    seeds.emplace_back("tiff-grey4-lzw-strips", tiffPicture(strips));

    seeds.emplace_back("gif-one-frame", gifPicture({}));
    // The second frame covers only part of the 6 x 4 canvas.
    seeds.emplace_back("gif-animated",
        gifPicture({ 6, 4, { GifFrame { 0, 0, 6, 4 }, GifFrame { 1, 1, 2, 2 } }, true, false }));

    seeds.emplace_back("webp-lossy", webpPicture({}));
    seeds.emplace_back("webp-lossless-alpha-exif", webpPicture({ 4, 3, true, true, false, exif }));

    seeds.emplace_back("heic", heifPicture({ 16, 8, false, HeifCodec::Hevc, 6, exif, false }));
    seeds.emplace_back("avif-alpha", heifPicture({ 16, 8, true, HeifCodec::Av1, 1, {}, false }));

    for (const auto& [name, bytes] : seeds)
        writeFixture(dir, name, bytes);
    std::printf("wrote %zu seeds to %s\n", seeds.size(), folder);
    return 0;
}
