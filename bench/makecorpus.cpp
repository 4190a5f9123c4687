// Writes a folder tree of pictures and other files for the scan benchmark.
//
//   cmcheck-makecorpus mixed OUT [--files N] [--large N]
//       N small files of every format over nested folders (default 3000), hidden files and
//       folders, and N camera-like 12-megapixel JPEGs of about 6 MB each (default 200)
//   cmcheck-makecorpus many OUT [--files N]
//       N tiny files (default 100000), 500 to a folder, for the scan's peak memory
//   cmcheck-makecorpus studio OUT
//       about 20,000 files in about 1,200 folders nested up to 10 levels, shaped like a
//       studio's client folders (see writeStudio)
//   cmcheck-makecorpus camera OUT [--large N]
//       N camera JPEGs of 3 to 10 MB (default 300) and a sidecar for every tenth
//
// Pictures come from the test suite's fixture writers (libjpeg, libpng, libtiff, giflib,
// libwebp; BMP and PSD by hand). Every corpus is the same on every run (fixed seeds). Prints
// the number of files a scan should list.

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
#include <optional>
#include <random>
#include <vector>

#include <tiffio.h>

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

// Bytes that stand for data the probe passes over (thumbnails, maker notes, profiles).
QByteArray filler(std::size_t size, std::uint32_t seed) { return otherBytes(size, seed); }

// A camera original: EXIF only (no JFIF), whose APP1 also carries a 160 × 120 thumbnail and
// a maker note, so the frame header sits headerBytes in (12 to 40 KB).
QByteArray cameraJpeg(
    int width, int height, std::size_t headerBytes, std::uint16_t orientation, bool noise, std::uint32_t seed)
{
    JpegFixture thumbnail;
    thumbnail.width = 160;
    thumbnail.height = 120;
    thumbnail.jfif = false;
    const QByteArray thumb = writeJpeg(thumbnail);
    JpegFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.jfif = false;
    fixture.noise = noise;
    QByteArray app1 = exifBlock(exif(300, orientation)) + thumb;
    const auto wanted = static_cast<qsizetype>(std::min<std::size_t>(headerBytes, 65000));
    if (app1.size() < wanted)
        app1 += filler(static_cast<std::size_t>(wanted - app1.size()), seed); // the maker note
    fixture.segments.push_back({ 0xE1, app1 });
    return writeJpeg(fixture);
}

// An editor's export: JFIF, EXIF (with a thumbnail), IPTC, an ICC profile and a 58 KB XMP
// packet, so the frame header sits 80 to 100 KB in.
QByteArray exportedJpeg(
    int width, int height, JpegColours colours, bool progressive, std::size_t thumbBytes, std::uint32_t seed)
{
    JpegFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colours = colours;
    fixture.progressive = progressive;
    fixture.jfifUnit = 1;
    fixture.xDensity = 300;
    fixture.yDensity = 300;
    fixture.segments.push_back({ 0xE1, exifBlock(exif(300, 1)) + filler(thumbBytes, seed) });
    fixture.segments.push_back(
        { 0xED, QByteArray("Photoshop 3.0\0008BIM\004\004\0\0\0\0\001\000", 26) + filler(900, seed + 1) });
    fixture.segments.push_back({ 0xE2, QByteArray("ICC_PROFILE\0\001\001", 14) + filler(3144, seed + 2) });
    QByteArray xmp("http://ns.adobe.com/xap/1.0/\0", 29);
    xmp += "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>";
    while (xmp.size() < 58 * 1024)
        xmp += "<rdf:li>retouch step: frequency separation, dodge and burn</rdf:li>\n";
    fixture.segments.push_back({ 0xE1, xmp });
    return writeJpeg(fixture);
}

// A TIFF written by libtiff straight into path: byte order, LZW or none, one or more pages.
// libtiff writes each directory after its pixels, so the directory sits at the end.
bool writeTiff(
    const QString& path, std::uint32_t width, std::uint32_t height, bool bigEndian, bool lzw, int pages)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), bigEndian ? "wb" : "wl");
    if (tiff == nullptr)
        return false;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    bool ok = true;
    for (int page = 0; page < pages && ok; ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0F);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0F);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (pages > 1) {
            TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tiff, TIFFTAG_PAGENUMBER, page, pages);
        }
        for (std::uint32_t y = 0; y < height && ok; ++y) {
            for (std::size_t x = 0; x < row.size(); ++x)
                row[x] = static_cast<std::uint8_t>((x + y) % 251);
            ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
        }
        ok = ok && TIFFWriteDirectory(tiff) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

// The studio tree: Clients/Client_NNN/<date>_<kind>/{Selects,Retouched,Print/20x30}, some
// sessions with a lab batch nested further down (10 levels below OUT), 1 to 80 files a folder,
// a hidden thumbnails folder in every session. Two-thirds of the files are JPEG (camera
// originals, editor exports, progressive, CMYK, grey), then PNG, TIFF, BMP, GIF, PSD, XMP
// sidecars, Thumbs.db and notes.
long long writeStudio(const QString& out)
{
    std::mt19937 random(13);
    const auto pick = [&random](int low, int high) {
        return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
    };
    struct Kind {
        const char* extension;
        QByteArray bytes;
        bool tiff = false; // written by libtiff at the path instead
        bool bigEndian = false;
        bool lzw = false;
        int pages = 1;
    };
    std::vector<Kind> jpegs;
    for (int i = 0; i < 6; ++i)
        jpegs.push_back({ "JPG",
            cameraJpeg(i % 2 ? 480 : 640, i % 2 ? 640 : 480, static_cast<std::size_t>(12'000 + i * 5'600),
                i % 3 == 0 ? 6 : 1, false, 100 + static_cast<std::uint32_t>(i)) });
    for (int i = 0; i < 4; ++i)
        jpegs.push_back({ "jpg",
            exportedJpeg(800, 533, JpegColours::YCbCr, i == 3, static_cast<std::size_t>(16'000 + i * 6'000),
                200 + static_cast<std::uint32_t>(i)) });
    jpegs.push_back({ "jpg", exportedJpeg(600, 400, JpegColours::YCbCr, true, 20'000, 210) });
    jpegs.push_back({ "jpg", exportedJpeg(600, 400, JpegColours::Cmyk, false, 20'000, 211) });
    jpegs.push_back({ "jpg", exportedJpeg(600, 400, JpegColours::Gray, false, 20'000, 212) });
    const std::vector<Kind> others {
        { "png", png(800, 600, PngColours::Rgb, 8, 11811) }, // 300 dpi, as saved per inch
        { "png", png(800, 600, PngColours::Rgb, 8, 3780) }, // 96 dpi, a round figure per metre
        { "png", png(640, 480, PngColours::Rgb, 8, 0) }, // no pHYs
        { "png", png(400, 300, PngColours::Rgb, 16, 11811) },
        { "tif", {}, true, false, false, 1 },
        { "tif", {}, true, true, false, 1 },
        { "tif", {}, true, false, true, 1 },
        { "tif", {}, true, true, true, 3 },
        { "bmp", bmp(320, 240, 11811) },
        { "gif",
            gifPicture({ 200, 150,
                { GifFrame { 0, 0, 200, 150 }, GifFrame { 10, 10, 100, 80 }, GifFrame { 0, 0, 200, 150 } },
                true, false }) },
        { "psd", psd(800, 600, 300) },
        { "xmp", QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/></x:xmpmeta>\n").repeated(60) },
        { "txt", QByteArray("Client wants 2 prints 20x30 and 10 wallet size, matte.\n").repeated(8) },
    };
    const Kind thumbsDb { "db", filler(24'576, 9) };

    long long listed = 0;
    int fileNumber = 0;
    const auto fillFolder = [&](const QString& dir, int files) -> bool {
        if (!makeFolder(dir))
            return false;
        for (int i = 0; i < files; ++i) {
            const bool jpeg = random() % 3 != 0;
            const Kind& kind = jpeg ? jpegs[random() % jpegs.size()] : others[random() % others.size()];
            const QString path
                = QString("%1/IMG_%2.%3").arg(dir).arg(++fileNumber, 5, 10, QChar('0')).arg(kind.extension);
            const bool ok = kind.tiff ? writeTiff(path, 400, 300, kind.bigEndian, kind.lzw, kind.pages)
                                      : writeFile(path, kind.bytes);
            if (!ok)
                return false;
            ++listed;
        }
        if (random() % 4 == 0) {
            if (!writeFile(dir + "/Thumbs.db", thumbsDb.bytes))
                return false;
            ++listed;
        }
        return true;
    };

    static const char* const SESSION_KINDS[]
        = { "Wedding", "Portrait", "Family", "Newborn", "Event", "Product" };
    for (int client = 1; client <= 80; ++client) {
        const QString clientDir = QString("%1/Clients/Client_%2").arg(out).arg(client, 3, 10, QChar('0'));
        const int sessions = pick(2, 4);
        for (int session = 0; session < sessions; ++session) {
            const QString sessionDir = QString("%1/2024-%2-%3_%4")
                                           .arg(clientDir)
                                           .arg(pick(1, 12), 2, 10, QChar('0'))
                                           .arg(pick(1, 28), 2, 10, QChar('0'))
                                           .arg(SESSION_KINDS[random() % 6]);
            if (!fillFolder(sessionDir, pick(20, 80)) || !fillFolder(sessionDir + "/Selects", pick(5, 40))
                || !fillFolder(sessionDir + "/Retouched", pick(1, 20))
                || !fillFolder(sessionDir + "/Print", pick(1, 4))
                || !fillFolder(sessionDir + "/Print/20x30", pick(1, 10)))
                return -1;
            // A hidden thumbnails cache that no scan lists.
            if (!makeFolder(sessionDir + "/.thumbnails")
                || !writeFile(sessionDir + "/.thumbnails/0001.jpg", jpegs[0].bytes))
                return -1;
            if (session == 0 && client % 8 == 0) {
                const QString lab = sessionDir + "/Print/20x30/Lab/Batch_1/Proofs/Rejects";
                if (!fillFolder(sessionDir + "/Print/20x30/Lab/Batch_1", pick(1, 10))
                    || !fillFolder(lab, pick(1, 5)))
                    return -1;
            }
        }
    }
    return listed;
}

// Camera cards: N JPEGs of 3 to 10 MB with camera headers, in folders of 100, and an .xmp
// sidecar beside every tenth.
long long writeCamera(const QString& out, int large)
{
    const std::vector<QByteArray> pictures {
        cameraJpeg(3000, 2000, 24'000, 1, true, 1),
        cameraJpeg(4000, 3000, 31'000, 6, true, 2),
        cameraJpeg(5000, 3500, 38'000, 1, true, 3),
    };
    const QByteArray sidecar
        = QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF/></x:xmpmeta>\n").repeated(40);
    long long listed = 0;
    for (int i = 0; i < large; ++i) {
        const QString dir = QString("%1/DCIM/%2CANON").arg(out).arg(100 + i / 100);
        const QString name = QString("%1/IMG_%2").arg(dir).arg(i + 1, 4, 10, QChar('0'));
        if ((i % 100 == 0 && !makeFolder(dir))
            || !writeFile(name + ".JPG", pictures[static_cast<std::size_t>(i) % pictures.size()]))
            return -1;
        ++listed;
        if (i % 10 == 0) {
            if (!writeFile(name + ".xmp", sidecar))
                return -1;
            ++listed;
        }
    }
    return listed;
}

int usage()
{
    std::fprintf(stderr,
        "usage: cmcheck-makecorpus mixed OUT [--files N] [--large N]\n"
        "       cmcheck-makecorpus many OUT [--files N]\n"
        "       cmcheck-makecorpus studio OUT\n"
        "       cmcheck-makecorpus camera OUT [--large N]\n");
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
    int large = mode == "camera" ? 300 : 200;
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
    else if (mode == "studio")
        listed = writeStudio(out);
    else if (mode == "camera")
        listed = writeCamera(out, large);
    else
        return usage();
    if (listed < 0)
        return 1;
    std::printf("%lld\n", listed);
    return 0;
}
