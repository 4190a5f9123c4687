/*
 * Renders a print from a picture read row by row: PNG and TIFF through the row readers, other
 * formats through an installed decoder whose finished pixels are wrapped to look like one more row
 * reader. renderPrintFromRows works out which rectangle of the stored picture is needed, and
 * resampleKept takes its rows through colour conversion into bands that feed the scalers. All of
 * that happens as the picture is stored; encodePrint turns the result upright while it compresses
 * scanlines into memory. The output path is handed on last, once the whole JPEG exists.
 */
#include "printsource.h"

#include "pixels/picturerows.h"
#include "printingmessages.h"
#include "printjpeg.h"
#include "printplanes.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>

namespace cmcheck {

namespace {

    // What reading a picture for a print may hold: the rows readers' bound on the picture and
    // on a band of strips or tiles (or an interlaced PNG held whole).
    constexpr RowLimits LIMITS { std::int64_t { 300 } * 1000 * 1000, std::int64_t { 256 } * 1024 * 1024,
        true };
    constexpr int CHANNELS = PrintPlanes::CHANNELS;
    constexpr std::uint8_t WHITE = 255;

    // Shared by all renders and read without a lock, so it has to be set before renders start on
    // other threads.
    WholePictureDecoder g_wholePictureDecoder = nullptr;

    // A picture decoded whole, handed out a row at a time as the row readers hand theirs.
    class WholeRows final : public PictureRows {
    public:
        // The size is read from m_picture because the parameter has been moved from by then. No
        // ICC profile is set, so prepareColour makes no transform and the pixels are taken as
        // sRGB.
        explicit WholeRows(WholePicture picture)
            : m_picture(std::move(picture))
        {
            m_layout.size = m_picture.size;
            m_layout.colours = RowColours::Rgb;
            m_layout.alpha = true;
        }

        bool readRow(std::uint16_t* samples) override
        {
            const std::uint8_t* row = nextRow();
            if (row == nullptr)
                return false;
            // Multiplying by 257 spreads 0 to 255 over the full 16-bit range (255 becomes 65535),
            // and eightBits gives back exactly the byte that went in.
            for (std::size_t i = 0; i < rowBytes(); ++i)
                samples[i] = static_cast<std::uint16_t>(row[i] * 257);
            return true;
        }

        bool readRow8(std::uint8_t* samples) override
        {
            const std::uint8_t* row = nextRow();
            if (row == nullptr)
                return false;
            std::memcpy(samples, row, rowBytes());
            return true;
        }

    private:
        [[nodiscard]] std::size_t rowBytes() const
        {
            return static_cast<std::size_t>(m_picture.size.width()) * 4;
        }
        // Both read methods advance the same m_next, so a row goes to whichever asks first; after
        // the last row the result is null.
        const std::uint8_t* nextRow()
        {
            if (m_next >= m_picture.size.height())
                return nullptr;
            return m_picture.rgba.data() + rowBytes() * static_cast<std::size_t>(m_next++);
        }

        WholePicture m_picture;
        int m_next = 0;
    };

    [[nodiscard]] bool isPng(const QByteArray& bytes) { return bytes.startsWith("\x89PNG\r\n\x1A\n"); }

    [[nodiscard]] bool isTiff(const QByteArray& bytes)
    {
        // The length is given because each signature holds a zero byte, which would otherwise end
        // the string. The forms with a plus sign are BigTIFF.
        return bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4))
            || bytes.startsWith(QByteArray("II+\0", 4)) || bytes.startsWith(QByteArray("MM\0+", 4));
    }

    // The transform of a row's 16-bit samples to 8-bit sRGB, from the embedded profile when it
    // fits the row's colours; none otherwise.
    void prepareColour(const RowLayout& layout, LcmsTransform& transform)
    {
        // Each early return leaves the transform's handle null, which is how rowToRgb knows to
        // convert by plain arithmetic.
        if (layout.iccProfile.isEmpty())
            return;
        LcmsProfile input;
        input.handle = cmsOpenProfileFromMem(
            layout.iccProfile.constData(), static_cast<cmsUInt32Number>(layout.iccProfile.size()));
        if (input.handle == nullptr)
            return;
        const cmsColorSpaceSignature space = cmsGetColorSpace(input.handle);
        cmsUInt32Number format = 0;
        // The profile must describe the same kind of colour as the rows: a CMYK profile over RGB
        // rows would make LittleCMS read four inks from three samples.
        if (layout.colours == RowColours::Rgb && space == cmsSigRgbData)
            format = COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | BYTES_SH(2);
        else if (layout.colours == RowColours::Cmyk && space == cmsSigCmykData)
            format = COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | BYTES_SH(2);
        else if (layout.colours == RowColours::Grey && space == cmsSigGrayData)
            format = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(2);
        else
            return;
        // Has LittleCMS step over the alpha sample; without it, each pixel after the first would
        // be read from the wrong place.
        if (layout.alpha)
            format |= EXTRA_SH(1);
        LcmsProfile srgb;
        srgb.handle = cmsCreate_sRGBProfile();
        transform.handle = cmsCreateTransform(input.handle, format, srgb.handle, TYPE_RGB_8,
            INTENT_PERCEPTUAL, cmsFLAGS_BLACKPOINTCOMPENSATION);
    }

    [[nodiscard]] std::uint8_t eightBits(std::uint32_t sample)
    {
        // Rounds to the nearest byte: 65535 gives 65663 / 257 = 255, and 32896 gives 33024 / 257 =
        // 128.
        return static_cast<std::uint8_t>((sample + 128) / 257);
    }

    // count pixels of 16-bit samples as 8-bit sRGB, any alpha laid on white.
    void rowToRgb(const RowLayout& layout, const LcmsTransform& transform, const std::uint16_t* samples,
        int count, std::uint8_t* rgb)
    {
        const auto n = static_cast<std::size_t>(count);
        const auto channels = static_cast<std::size_t>(layout.channels());
        if (transform.handle != nullptr) {
            cmsDoTransform(transform.handle, samples, rgb, static_cast<cmsUInt32Number>(count));
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint16_t* pixel = samples + channels * i;
                std::uint8_t* out = rgb + CHANNELS * i;
                switch (layout.colours) {
                case RowColours::Grey:
                    std::fill_n(out, CHANNELS, eightBits(pixel[0]));
                    break;
                case RowColours::Rgb:
                    for (std::size_t c = 0; c < CHANNELS; ++c)
                        out[c] = eightBits(pixel[c]);
                    break;
                case RowColours::Cmyk: {
                    // Without a profile, ink as its plain complement.
                    const std::uint32_t white = 65535U - pixel[3];
                    // Black scales what the other ink leaves: with no cyan and black at 32768,
                    // white is 32767 and red comes out as 127. The largest product, 65535 times
                    // 65535, still fits in 32 unsigned bits.
                    for (std::size_t c = 0; c < CHANNELS; ++c)
                        out[c] = eightBits((65535U - pixel[c]) * white / 65535U);
                    break;
                }
                }
            }
        }
        if (!layout.alpha)
            return;
        // Runs after either conversion, so the blend is done on 8-bit sRGB values, with colour
        // that is not yet multiplied by alpha. Alpha is the last sample of a pixel; black at alpha
        // 32768 becomes (255 * 32767 + 32767) / 65535 = 127.
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t alpha = samples[channels * i + channels - 1];
            std::uint8_t* out = rgb + CHANNELS * i;
            for (std::size_t c = 0; c < CHANNELS; ++c)
                out[c] = static_cast<std::uint8_t>(
                    (out[c] * alpha + WHITE * (65535U - alpha) + 32767U) / 65535U);
        }
    }

    // The kept part of the stored picture (kept, in its pixels) resampled to need, a band of rows
    // at a time, so that neither the picture nor its kept part is held whole. A reason when it
    // cannot be.
    QString resampleKept(PictureRows& rows, QRect kept, QSize need, PrintPlanes& sized,
        const RenderCancelled& cancelled, bool& wasCancelled)
    {
        const RowLayout& layout = rows.layout();
        LcmsTransform transform;
        prepareColour(layout, transform);
        PlaneScalers scalers;
        sized.allocate(need.width(), need.height(), WHITE);
        if (!scalers.prepare(kept.size(), need))
            return PrintingMessage::NOT_RESAMPLED;
        const auto channels = static_cast<std::size_t>(layout.channels());
        // As wide as the stored picture, since a row is read with all its columns; rgb needs only
        // the kept ones.
        std::vector<std::uint16_t> samples(static_cast<std::size_t>(layout.size.width()) * channels);
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kept.width()) * CHANNELS);
        PrintPlanes band;
        band.allocate(kept.width(), PRINT_BAND_ROWS, WHITE);
        // Rows come only in order from the top, so those above the kept part are read and dropped,
        // while those below it are never read.
        for (int y = 0; y <= kept.bottom(); ++y) {
            // Cancelling returns an empty reason, the same as success, so the caller has to look
            // at wasCancelled too.
            if (cancelled && cancelled()) {
                wasCancelled = true;
                return {};
            }
            if (!rows.readRow(samples.data()))
                return PrintingMessage::notDecoded({});
            if (y < kept.top())
                continue;
            rowToRgb(layout, transform, samples.data() + static_cast<std::size_t>(kept.left()) * channels,
                kept.width(), rgb.data());
            // If a band held 16 rows and the kept part began at row 10, row 30 would be kept row
            // 20 and land in band row 4.
            const int inBand = (y - kept.top()) % PRINT_BAND_ROWS;
            band.splitRow(
                rgb.data(), static_cast<std::size_t>(inBand) * static_cast<std::size_t>(band.width));
            // The last band may be short and is fed with the rows it has: 40 kept rows in bands of
            // 16 go in as 16, 16 and 8. The band is then filled again from its first row.
            if (inBand == PRINT_BAND_ROWS - 1 || y == kept.bottom())
                scalers.feed(band, y - kept.top() - inBand, inBand + 1, sized);
        }
        return {};
    }

    // Lives outside encodePrint so that the compressor, its buffer and the row survive a jump out
    // of libjpeg and are still released by the destructor.
    struct Encode {
        jpeg_compress_struct cinfo {};
        PrintJpegErrors errors {};
        bool created = false;
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
        std::vector<std::uint8_t> row;
        ~Encode()
        {
            // Only a compressor that was really created is destroyed. The output buffer is
            // separate: jpeg_mem_dest allocates it with malloc and leaves freeing it to the
            // caller.
            if (created)
                jpeg_destroy_compress(&cinfo);
            std::free(bytes);
        }
    };

    // The print as a baseline JPEG: the stored planes, turned upright, placed on white, with
    // the source's date and camera fields from its EXIF block exif.
    QString encodePrint(Encode& encode, const PrintPlanes& stored, int orientation, QRect placed,
        const PrintRender& render, const QByteArray& exif)
    {
        jpeg_compress_struct& cinfo = encode.cinfo;
        catchPrintJpegErrors(cinfo.err, encode.errors);
        // Set before jpeg_create_compress, which can itself fail. An error in any later libjpeg
        // call lands here as well, with its text in the message.
        if (setjmp(encode.errors.jump) != 0)
            return PrintingMessage::notEncoded(QString::fromLocal8Bit(encode.errors.message.data()));
        jpeg_create_compress(&cinfo);
        encode.created = true;
        jpeg_mem_dest(&cinfo, &encode.bytes, &encode.size);
        // The resolution in EXIF too, and the kept fields, as a JPEG's print has them.
        startPrintJpeg(cinfo, render, JCS_RGB, CHANNELS, printExif(exif, render.ppi));
        encode.row.assign(static_cast<std::size_t>(render.target.width()) * CHANNELS, WHITE);
        const QSize storedSize(stored.width, stored.height);
        for (int v = 0; v < render.target.height(); ++v) {
            // Wiped for each scanline, so that whatever lies outside placed stays white instead of
            // repeating the row above.
            std::fill(encode.row.begin(), encode.row.end(), WHITE);
            if (v >= placed.top() && v <= placed.bottom()) {
                for (int u = placed.left(); u <= placed.right(); ++u) {
                    // Goes from the upright print back to the stored pixel, so turning needs no
                    // second copy of the planes.
                    const QPoint from
                        = storedPixel({ u - placed.left(), v - placed.top() }, storedSize, orientation);
                    const std::size_t at
                        = static_cast<std::size_t>(from.y()) * static_cast<std::size_t>(stored.width)
                        + static_cast<std::size_t>(from.x());
                    for (std::size_t c = 0; c < CHANNELS; ++c)
                        encode.row[static_cast<std::size_t>(u) * CHANNELS + c] = stored.channel[c][at];
                }
            }
            JSAMPROW rows[] = { encode.row.data() };
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        // Writes out what is still buffered; the bytes and size in encode are complete only after
        // this.
        jpeg_finish_compress(&cinfo);
        return {};
    }

} // namespace

void installWholePictureDecoder(WholePictureDecoder decoder) { g_wholePictureDecoder = decoder; }

bool hasPrintRows(const QByteArray& bytes)
{
    return isPng(bytes) || isTiff(bytes) || g_wholePictureDecoder != nullptr;
}

RenderOutcome renderPrintFromRows(const QByteArray& bytes, int orientation, const QString& output,
    const PrintRender& render, const RenderCancelled& cancelled)
{
    if (render.target.isEmpty())
        return { PrintingMessage::NO_TARGET, false };
    if (!hasPrintRows(bytes))
        return { PrintingMessage::NOT_JPEG, false };
    QBuffer file;
    file.setData(bytes);
    if (!file.open(QIODevice::ReadOnly))
        return { PrintingMessage::notDecoded({}), false };
    OpenedRows opened;
    if (isPng(bytes) || isTiff(bytes)) {
        opened = isPng(bytes) ? openPngRows(file, LIMITS) : openTiffRows(file, LIMITS);
    } else {
        // The pointer is not null here: hasPrintRows has already turned away anything but PNG and
        // TIFF when no decoder is installed.
        WholePicture whole = g_wholePictureDecoder(bytes);
        // WholeRows computes row addresses from the size alone, so the buffer must hold exactly
        // width * height * 4 bytes. Otherwise rows stays null and the picture is reported as not
        // decoded.
        if (whole.tooLarge)
            opened.outcome = RowsOutcome::TooLarge;
        else if (!whole.size.isEmpty()
            && whole.rgba.size()
                == static_cast<std::size_t>(whole.size.width())
                    * static_cast<std::size_t>(whole.size.height()) * 4)
            opened = { std::make_unique<WholeRows>(std::move(whole)), RowsOutcome::Opened };
        orientation = 1; // decoded upright
    }
    if (opened.outcome == RowsOutcome::TooLarge)
        return { PrintingMessage::TOO_LARGE, false };
    if (!opened.rows)
        return { PrintingMessage::notDecoded({}), false };

    const QSize storedSize = opened.rows->layout().size;
    const QSize upright = uprightSize(storedSize, orientation);
    const PrintFrame frame = printFrame(upright, render.target, render.fit, render.position);
    if (frame.source.isEmpty())
        return { PrintingMessage::NO_TARGET, false };
    // Turns the placed size back to the stored lying, because scaling comes before turning: for a
    // quarter turn, a 1200 x 1800 print is resampled to 1800 x 1200.
    const QSize need = uprightSize(frame.placed.size(), orientation);
    // Clipped to the picture, since resampleKept uses these edges directly as row numbers and as
    // offsets into the sample buffer.
    const QRect kept = storedRect(frame.source, storedSize, orientation) & QRect(QPoint(0, 0), storedSize);
    if (kept.isEmpty())
        return { PrintingMessage::NO_TARGET, false };

    bool wasCancelled = false;
    PrintPlanes sized;
    const QString reason = resampleKept(*opened.rows, kept, need, sized, cancelled, wasCancelled);
    if (!reason.isEmpty() || wasCancelled)
        return { reason, wasCancelled };
    // Taken out first because the layout belongs to the reader, which is then released so its
    // memory is not held during encoding.
    const QByteArray exif = opened.rows->layout().exif;
    opened.rows.reset();
    auto encode = std::make_unique<Encode>();
    const QString encoded = encodePrint(*encode, sized, orientation, frame.placed, render, exif);
    if (!encoded.isEmpty())
        return { encoded, false };
    return { writePrintFile(output, encode->bytes, encode->size), false };
}

} // namespace cmcheck
