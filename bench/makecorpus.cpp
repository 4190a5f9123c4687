// Writes a folder tree of pictures and other files for the scan benchmark.
//
//   cmcheck-makecorpus mixed OUT [--files N] [--large N]
//       N small files of every format over nested folders (default 3000), hidden files and
//       folders, and N camera-like 12-megapixel JPEGs of about 6 MB each (default 200)
//   cmcheck-makecorpus many OUT [--files N]
//       N tiny files (default 100000), 500 to a folder, for the scan's peak memory
//
// Pictures come from the test suite's fixture writers (libjpeg, libpng, libtiff, giflib,
// libwebp; BMP and PSD by hand). Prints the number of files a scan should list.

#include "bmpfixtures.h"
#include "giffixtures.h"
#include "jpegfixtures.h"
#include "pngfixtures.h"
#include "psdfixtures.h"
#include "tifffixtures.h"
#include "webpfixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace cmcheck::test;

namespace {

struct Sample {
    const char* extension;
    QByteArray bytes;
};

QByteArray jpeg(int width, int height, JpegColours colours, bool jfif, std::uint8_t unit,
    std::uint16_t density, std::optional<ExifFields> exif = {})
{
    JpegFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colours = colours;
    fixture.jfif = jfif;
    fixture.jfifUnit = unit;
    fixture.xDensity = density;
    fixture.yDensity = density;
    if (exif)
        fixture.segments.push_back(exifSegment(*exif));
    return writeJpeg(fixture);
}

ExifFields exif(std::uint32_t dpi, std::uint16_t orientation)
{
    ExifFields fields;
    fields.xResolution = ExifRational { dpi, 1 };
    fields.yResolution = ExifRational { dpi, 1 };
    fields.resolutionUnit = 2;
    fields.orientation = orientation;
    return fields;
}

QByteArray png(int width, int height, PngColours colours, int bitDepth, std::uint32_t pixelsPerMetre)
{
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colours = colours;
    fixture.bitDepth = bitDepth;
    if (pixelsPerMetre > 0)
        fixture.phys = PngPhys { pixelsPerMetre, pixelsPerMetre, 1 };
    return writePng(fixture);
}

QByteArray tiff(std::uint32_t width, std::uint32_t height, float dpi)
{
    TiffPicture picture;
    picture.width = width;
    picture.height = height;
    picture.xResolution = dpi;
    picture.yResolution = dpi;
    picture.resolutionUnit = UNIT_INCH;
    return tiffPicture(picture);
}

QByteArray bmp(std::int32_t width, std::int32_t height, std::int32_t pixelsPerMetre)
{
    BmpFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.ppmX = pixelsPerMetre;
    fixture.ppmY = pixelsPerMetre;
    return makeBmp(fixture);
}

QByteArray gif(int width, int height)
{
    GifPicture picture;
    picture.screenWidth = width;
    picture.screenHeight = height;
    picture.frames = { GifFrame { 0, 0, width, height } };
    return gifPicture(picture);
}

QByteArray psd(std::uint32_t width, std::uint32_t height, std::uint32_t dpi)
{
    PsdFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.hResFixed = dpi << 16;
    fixture.vResFixed = dpi << 16;
    return makePsd(fixture);
}

QByteArray webp(int width, int height)
{
    WebpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.exif = exifBlock(exif(300, 1));
    return webpPicture(picture);
}

QByteArray otherBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Every kind of file, at a scale: 1 for the mixed corpus, smaller for the many-file one.
// JPEGs come several times, as they make up most of a studio's folders.
std::vector<Sample> samples(int scale)
{
    const int w = 640 / scale;
    const int h = 480 / scale;
    return {
        { "jpg", jpeg(w, h, JpegColours::YCbCr, true, 1, 300) },
        { "jpg", jpeg(h, w, JpegColours::YCbCr, false, 0, 0, exif(300, 6)) },
        { "JPG", jpeg(w, h, JpegColours::YCbCr, true, 1, 72, exif(300, 1)) },
        { "jpg", jpeg(w, h, JpegColours::Gray, true, 2, 118) },
        { "jpeg", jpeg(w, h, JpegColours::Cmyk, false, 0, 0) },
        { "png", png(w, h, PngColours::Rgb, 8, 11811) },
        { "png", png(w, h, PngColours::Palette, 4, 0) },
        { "tif", tiff(static_cast<std::uint32_t>(w / 2), static_cast<std::uint32_t>(h / 2), 300.0F) },
        { "bmp", bmp(w / 2, h / 2, 11811) },
        { "gif", gif(w / 2, h / 2) },
        { "psd", psd(static_cast<std::uint32_t>(w / 2), static_cast<std::uint32_t>(h / 2), 300) },
        { "webp", webp(w, h) },
        { "txt", QByteArray("order 2024-117: 20 prints 8x10, 5 prints 12x18\n").repeated(20 / scale + 1) },
        { "xmp", otherBytes(static_cast<std::size_t>(4096 / scale), 7) },
    };
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool makeFolder(const QString& path)
{
    if (QDir().mkpath(path))
        return true;
    std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
    return false;
}

// A few thousand files over three levels of folders, plus large camera files. Returns the
// files a scan should list, or -1 on a write error.
long long writeMixed(const QString& out, int files, int large)
{
    const std::vector<Sample> kinds = samples(1);
    std::mt19937 random(2024);
    long long listed = 0;
    const int folders = 60;
    for (int i = 0; i < files; ++i) {
        const int folder = i % folders;
        QString dir = QString("%1/2024-%2/shoot-%3")
                          .arg(out)
                          .arg(folder / 5 + 1, 2, 10, QChar('0'))
                          .arg(folder % 5 + 1);
        if ((i / folders) % 3 == 2)
            dir += "/selects";
        if (!makeFolder(dir))
            return -1;
        const Sample& kind = kinds[random() % kinds.size()];
        if (!writeFile(QString("%1/IMG_%2.%3").arg(dir).arg(i + 1).arg(kind.extension), kind.bytes))
            return -1;
        ++listed;
        // Files no scan lists: a hidden file and a hidden folder's cache in every shoot.
        if (i < folders) {
            if (!makeFolder(dir + "/.thumbnails") || !writeFile(dir + "/.DS_Store", otherBytes(64, 1))
                || !writeFile(dir + "/.thumbnails/IMG_1.jpg", kinds[0].bytes))
                return -1;
        }
    }

    // Camera files: a 12-megapixel picture of about 6 MB, in three variants copied over.
    const std::vector<QByteArray> camera {
        jpeg(4000, 3000, JpegColours::YCbCr, true, 1, 300, exif(300, 1)),
        jpeg(4000, 3000, JpegColours::YCbCr, false, 0, 0, exif(72, 6)),
        jpeg(3000, 4000, JpegColours::YCbCr, true, 0, 1, exif(350, 1)),
    };
    for (int i = 0; i < large; ++i) {
        const QString dir = QString("%1/camera/card-%2").arg(out).arg(i / 50 + 1);
        if (!makeFolder(dir)
            || !writeFile(QString("%1/DSC_%2.JPG").arg(dir).arg(i + 1, 4, 10, QChar('0')),
                camera[static_cast<std::size_t>(i) % camera.size()]))
            return -1;
        ++listed;
    }
    return listed;
}

// Many tiny files, 500 to a folder.
long long writeMany(const QString& out, int files)
{
    const std::vector<Sample> kinds = samples(10);
    long long listed = 0;
    for (int i = 0; i < files; ++i) {
        const QString dir = QString("%1/batch-%2").arg(out).arg(i / 500 + 1);
        if (i % 500 == 0 && !makeFolder(dir))
            return -1;
        const Sample& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
        if (!writeFile(QString("%1/IMG_%2.%3").arg(dir).arg(i + 1).arg(kind.extension), kind.bytes))
            return -1;
        ++listed;
    }
    return listed;
}

int usage()
{
    std::fprintf(stderr,
        "usage: cmcheck-makecorpus mixed OUT [--files N] [--large N]\n"
        "       cmcheck-makecorpus many OUT [--files N]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return usage();
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    int files = mode == "many" ? 100000 : 3000;
    int large = 200;
    for (int i = 3; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const int value = std::atoi(argv[i + 1]);
        if (option == "--files")
            files = value;
        else if (option == "--large")
            large = value;
        else
            return usage();
    }
    if ((argc - 3) % 2 != 0 || files < 0 || large < 0)
        return usage();

    long long listed = -1;
    if (mode == "mixed")
        listed = writeMixed(out, files, large);
    else if (mode == "many")
        listed = writeMany(out, files);
    else
        return usage();
    if (listed < 0)
        return 1;
    std::printf("%lld\n", listed);
    return 0;
}
