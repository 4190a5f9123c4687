// Writes the two pictures the window's memory and the quick look's time are measured on, into
// DIR: a 600-dpi A4 scan (4960 × 7016, 8-bit RGB, uncompressed strips as scanners write them,
// 104 MB) and a 16-bit RGB PNG of about 30 MB (smooth light with grain, 3200 × 2134). The same
// bytes on every run.
//
//   cmcheck-largepictures DIR

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>
#include <tiffio.h>

namespace {

// A repeatable grain: the same sequence on every run.
struct Grain {
    std::uint32_t state = 12345;
    // Returns a value from -spread to spread, both ends included. The unsigned product wraps at 32
    // bits, and the shift drops the low bits, which repeat soonest in such a generator. From the
    // initial state, next(6) steps to 87628868, shifts to 342300, leaves 10 modulo 13 and returns
    // 4.
    int next(int spread)
    {
        state = state * 1664525U + 1013904223U;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(2 * spread + 1)) - spread;
    }
};

// Grain can push a level past either end, and narrowing to a byte would then wrap: -6 would turn a
// black pixel into 250.
int clamped(int value, int most) { return value < 0 ? 0 : value > most ? most : value; }

bool writeScan(const std::string& path)
{
    constexpr std::uint32_t WIDTH = 4960;
    constexpr std::uint32_t HEIGHT = 7016;
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, WIDTH);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, HEIGHT);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // The default is worked out from the size of a scanline, so width, samples and bits must be
    // set before this call.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 600.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 600.0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<std::uint8_t> row(WIDTH * 3);
    // Each picture starts its own grain, so its bytes don't depend on whether the other was
    // written first.
    Grain grain;
    bool written = true;
    for (std::uint32_t y = 0; y < HEIGHT && written; ++y) {
        for (std::uint32_t x = 0; x < WIDTH; ++x) {
            // Red climbs from left to right and green from top to bottom. The integer division
            // ends at 254, so grain of up to 6 can reach 260 before the clamp.
            row[3 * x]
                = static_cast<std::uint8_t>(clamped(static_cast<int>(x * 255 / WIDTH) + grain.next(6), 255));
            row[3 * x + 1]
                = static_cast<std::uint8_t>(clamped(static_cast<int>(y * 255 / HEIGHT) + grain.next(6), 255));
            row[3 * x + 2] = static_cast<std::uint8_t>(clamped(200 + grain.next(6), 255));
        }
        written = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

bool writePng(const std::string& path)
{
    constexpr std::uint32_t WIDTH = 3200;
    constexpr std::uint32_t HEIGHT = 2134;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports a failure in the calls below by jumping back
    // here with a nonzero value.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, WIDTH, HEIGHT, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Three samples of two bytes each make 6 bytes a pixel, 19200 a row.
    std::vector<png_byte> row(WIDTH * 6);
    Grain grain;
    for (std::uint32_t y = 0; y < HEIGHT; ++y) {
        for (std::uint32_t x = 0; x < WIDTH; ++x) {
            const int levels[3]
                = { static_cast<int>(x * 65535 / WIDTH), static_cast<int>(y * 65535 / HEIGHT), 40000 };
            for (int c = 0; c < 3; ++c) {
                const int value = clamped(levels[c] + grain.next(300), 65535);
                // PNG stores 16-bit samples high byte first: 40000 is written as 0x9C, then 0x40.
                row[6 * x + 2 * static_cast<std::uint32_t>(c)] = static_cast<png_byte>(value >> 8);
                row[6 * x + 2 * static_cast<std::uint32_t>(c) + 1] = static_cast<png_byte>(value & 0xFF);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so its result decides success.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cmcheck-largepictures DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The PNG is tried only once the scan is written; if it then fails, the scan stays in DIR.
    if (!writeScan(dir + "/scan-a4-600dpi.tif") || !writePng(dir + "/photo-16bit.png")) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
