#include "printrender.h"

#include "printingmessages.h"
#include "printjpeg.h"
#include "printplanes.h"
#include "printsource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>
#include <libexif/exif-data.h>
extern "C" {
#include <libswscale/swscale.h>
}

namespace cmcheck {

namespace {

    // The most pixels the kept part of a picture may be decoded to.
    constexpr std::int64_t MAX_DECODED_PIXELS = std::int64_t { 200 } * 1000 * 1000;
    constexpr unsigned MARKER_BYTES = 0xFFFF;
    constexpr int CHANNELS = PrintPlanes::CHANNELS;
    constexpr std::uint8_t WHITE = 255;

    // The decode's state, kept outside the frame that libjpeg may jump back to.
    struct Decode {
        jpeg_decompress_struct cinfo {};
        PrintJpegErrors errors {};
        bool created = false;
        std::vector<std::uint8_t> row;
        std::vector<std::uint8_t> rgb;
        QByteArray exif;
        LcmsTransform transform;
        bool invertedCmyk = false;
        bool rgbProfile = false; // the transform takes RGB
        // The Lanczos filter of each plane, fed a band of rows at a time, and the band.
        PlaneScalers scalers;
        PrintPlanes band;
        // Decoding the luma and colour planes as stored: one row of blocks of each at a time.
        bool raw = false;
        std::array<std::vector<std::uint8_t>, CHANNELS> rawPlane;
        std::array<std::vector<JSAMPROW>, CHANNELS> rawRows;
        ~Decode()
        {
            if (created)
                jpeg_destroy_decompress(&cinfo);
        }
    };

    // Whether an RGB profile is sRGB's: its transform to sRGB moves no colour of a grid by more
    // than one step, so that its pixels are sRGB as they are.
    bool isSrgb(cmsHPROFILE input)
    {
        LcmsProfile srgb;
        srgb.handle = cmsCreate_sRGBProfile();
        LcmsTransform check;
        check.handle = cmsCreateTransform(input, TYPE_RGB_8, srgb.handle, TYPE_RGB_8, INTENT_PERCEPTUAL,
            cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        if (check.handle == nullptr)
            return false;
        constexpr int STEPS = 9;
        constexpr int STEP = 32;
        std::array<std::uint8_t, std::size_t { STEPS * STEPS * STEPS * CHANNELS }> grid {};
        std::size_t at = 0;
        for (int r = 0; r < STEPS; ++r) {
            for (int g = 0; g < STEPS; ++g) {
                for (int b = 0; b < STEPS; ++b) {
                    for (const int v : { r, g, b })
                        grid[at++] = static_cast<std::uint8_t>(std::min(v * STEP, int { WHITE }));
                }
            }
        }
        std::array<std::uint8_t, grid.size()> out {};
        cmsDoTransform(check.handle, grid.data(), out.data(), STEPS * STEPS * STEPS);
        return std::equal(grid.begin(), grid.end(), out.begin(),
            [](std::uint8_t a, std::uint8_t b) { return std::abs(int { a } - int { b }) <= 1; });
    }

    // The transform of the decoded rows to sRGB: from the embedded profile when it fits the
    // decoded colours and is not sRGB's; none when the rows are sRGB as they are.
    void prepareColour(Decode& decode, const JOCTET* icc, unsigned iccLength)
    {
        const J_COLOR_SPACE colours = decode.cinfo.out_color_space;
        if (icc == nullptr || iccLength == 0)
            return;
        LcmsProfile input;
        input.handle = cmsOpenProfileFromMem(icc, iccLength);
        if (input.handle == nullptr)
            return;
        const cmsColorSpaceSignature space = cmsGetColorSpace(input.handle);
        cmsUInt32Number format = 0;
        if (colours == JCS_RGB && space == cmsSigRgbData) {
            if (isSrgb(input.handle))
                return;
            format = TYPE_RGB_8;
            decode.rgbProfile = true;
        } else if (colours == JCS_CMYK && space == cmsSigCmykData)
            format = decode.invertedCmyk ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
        else if (colours == JCS_GRAYSCALE && space == cmsSigGrayData)
            format = TYPE_GRAY_8;
        else
            return;
        LcmsProfile srgb;
        srgb.handle = cmsCreate_sRGBProfile();
        decode.transform.handle = cmsCreateTransform(input.handle, format, srgb.handle, TYPE_RGB_8,
            INTENT_PERCEPTUAL, cmsFLAGS_BLACKPOINTCOMPENSATION);
    }

    // One decoded row's pixels as sRGB into decode.rgb.
    void rowToRgb(Decode& decode, const std::uint8_t* pixels, int count)
    {
        const auto n = static_cast<std::size_t>(count);
        std::uint8_t* rgb = decode.rgb.data();
        if (decode.transform.handle != nullptr) {
            cmsDoTransform(decode.transform.handle, pixels, rgb, static_cast<cmsUInt32Number>(count));
            return;
        }
        switch (decode.cinfo.out_color_space) {
        case JCS_CMYK:
            // Without a profile, ink as its plain complement.
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t* ink = pixels + 4 * i;
                const int k = decode.invertedCmyk ? ink[3] : WHITE - ink[3];
                for (std::size_t c = 0; c < CHANNELS; ++c) {
                    const int v = decode.invertedCmyk ? ink[c] : WHITE - ink[c];
                    rgb[CHANNELS * i + c] = static_cast<std::uint8_t>((v * k + WHITE / 2) / WHITE);
                }
            }
            return;
        case JCS_GRAYSCALE:
            for (std::size_t i = 0; i < n; ++i)
                std::fill_n(rgb + CHANNELS * i, CHANNELS, pixels[i]);
            return;
        default:
            std::memcpy(rgb, pixels, n * CHANNELS);
        }
    }

    // The decoded pixels one sample of the colour planes covers, across and down, as the DCT's
    // shrink set in cinfo leaves them: (1, 1) where they are as large as the luma, (2, 2) for
    // colour at half resolution. None for a picture not in YCbCr or planes that do not divide
    // the luma evenly.
    std::optional<QSize> colourCells(const jpeg_decompress_struct& cinfo)
    {
        if (cinfo.jpeg_color_space != JCS_YCbCr || cinfo.num_components != CHANNELS)
            return std::nullopt;
        QSize cells(1, 1);
        for (int c = 1; c < CHANNELS; ++c) {
            const jpeg_component_info& component = cinfo.comp_info[c];
            const int across = cinfo.max_h_samp_factor * cinfo.min_DCT_scaled_size;
            const int down = cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size;
            const int sampleAcross = component.h_samp_factor * component.DCT_scaled_size;
            const int sampleDown = component.v_samp_factor * component.DCT_scaled_size;
            if (sampleAcross <= 0 || sampleDown <= 0 || across % sampleAcross != 0 || down % sampleDown != 0)
                return std::nullopt;
            cells = QSize(
                std::lcm(cells.width(), across / sampleAcross), std::lcm(cells.height(), down / sampleDown));
        }
        return cells;
    }

    // The kept part of the picture's luma (in decoded pixels) as its YCbCr planes come out of the
    // DCT, each resampled to need into sized (Y, Cb, Cr) a row of blocks at a time: no colour is
    // upsampled or converted. The part lies on the planes' grid (readLayout), so that each plane
    // keeps exactly the samples under it.
    QString decodeRawKept(Decode& decode, QRect kept, QSize need, PrintPlanes& sized,
        const RenderCancelled& cancelled, bool& wasCancelled)
    {
        jpeg_decompress_struct& cinfo = decode.cinfo;
        const auto outWidth = static_cast<std::int64_t>(cinfo.output_width);
        const auto outHeight = static_cast<std::int64_t>(cinfo.output_height);
        sized.allocate(need.width(), need.height(), 0);
        std::array<QRect, CHANNELS> part;
        std::array<int, CHANNELS> rowsPerCall {};
        std::array<std::size_t, CHANNELS> stride {};
        for (std::size_t c = 0; c < CHANNELS; ++c) {
            const jpeg_component_info& component = cinfo.comp_info[c];
            const auto width = static_cast<std::int64_t>(component.downsampled_width);
            const auto height = static_cast<std::int64_t>(component.downsampled_height);
            // The samples from the one under the part's first pixel to the one under its last.
            const auto span
                = [](std::int64_t from, std::int64_t to, std::int64_t samples, std::int64_t pixels) {
                      const auto first = std::clamp<std::int64_t>(from * samples / pixels, 0, samples - 1);
                      const auto last = std::clamp<std::int64_t>(
                          (to * samples + pixels - 1) / pixels, first + 1, samples);
                      return std::pair { static_cast<int>(first), static_cast<int>(last - first) };
                  };
            const auto [x, w] = span(kept.left(), kept.left() + kept.width(), width, outWidth);
            const auto [y, h] = span(kept.top(), kept.top() + kept.height(), height, outHeight);
            part[c] = QRect(x, y, w, h);
            if (!PlaneScalers::prepareOne(decode.scalers.context[c], part[c].size(), need))
                return PrintingMessage::NOT_RESAMPLED;
            rowsPerCall[c] = component.v_samp_factor * component.DCT_scaled_size;
            stride[c] = static_cast<std::size_t>(component.width_in_blocks)
                * static_cast<std::size_t>(component.DCT_scaled_size);
            decode.rawPlane[c].assign(stride[c] * static_cast<std::size_t>(rowsPerCall[c]), 0);
            decode.rawRows[c].resize(static_cast<std::size_t>(rowsPerCall[c]));
            for (std::size_t r = 0; r < decode.rawRows[c].size(); ++r)
                decode.rawRows[c][r] = decode.rawPlane[c].data() + r * stride[c];
        }
        const auto lumaRows = static_cast<JDIMENSION>(cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size);
        std::array<int, CHANNELS> fed {};
        for (int call = 0; fed != std::array { part[0].height(), part[1].height(), part[2].height() };
             ++call) {
            if (cancelled && cancelled()) {
                wasCancelled = true;
                jpeg_abort_decompress(&cinfo);
                return {};
            }
            // Rows that cannot be read keep the ones before them.
            std::array<JSAMPARRAY, CHANNELS> planes { decode.rawRows[0].data(), decode.rawRows[1].data(),
                decode.rawRows[2].data() };
            if (cinfo.output_scanline < cinfo.output_height)
                jpeg_read_raw_data(&cinfo, planes.data(), lumaRows);
            for (std::size_t c = 0; c < CHANNELS; ++c) {
                const int first = call * rowsPerCall[c];
                const int from = std::max(first, part[c].top());
                const int to = std::min(first + rowsPerCall[c], part[c].top() + part[c].height());
                if (from >= to)
                    continue;
                const std::uint8_t* source[]
                    = { decode.rawPlane[c].data() + static_cast<std::size_t>(from - first) * stride[c]
                          + static_cast<std::size_t>(part[c].left()) };
                const int sourceStride[] = { static_cast<int>(stride[c]) };
                std::uint8_t* target[] = { sized.channel[c].data() };
                const int targetStride[] = { sized.width };
                sws_scale(decode.scalers.context[c], source, sourceStride, from - part[c].top(), to - from,
                    target, targetStride);
                fed[c] += to - from;
            }
        }
        jpeg_abort_decompress(&cinfo);
        return {};
    }

    // The part of the stored picture at storedKept (in full-size pixels, on the decoded planes' grid),
    // decoded shrunk by shrink in the DCT a band of rows at a time, each band resampled into
    // sized (of need) as it comes, so that the kept part is never held whole; the EXIF block
    // into exif.
    // A reason when it cannot be.
    QString decodeKept(Decode& decode, const QByteArray& bytes, QRect storedKept, int shrink, QSize need,
        PrintPlanes& sized, const RenderCancelled& cancelled, bool& wasCancelled)
    {
        jpeg_decompress_struct& cinfo = decode.cinfo;
        catchPrintJpegErrors(cinfo.err, decode.errors);
        JOCTET* icc = nullptr;
        if (setjmp(decode.errors.jump) != 0) {
            std::free(icc);
            return PrintingMessage::notDecoded(QString::fromLocal8Bit(decode.errors.message.data()));
        }
        jpeg_create_decompress(&cinfo);
        decode.created = true;
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<unsigned long>(bytes.size()));
        jpeg_save_markers(&cinfo, JPEG_APP0 + 1, MARKER_BYTES);
        jpeg_save_markers(&cinfo, JPEG_APP0 + 2, MARKER_BYTES);
        if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
            return PrintingMessage::notDecoded({});
        for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next) {
            constexpr unsigned EXIF_HEADER = 6;
            if (marker->marker == JPEG_APP0 + 1 && marker->data_length > EXIF_HEADER
                && std::memcmp(marker->data, "Exif\0\0", EXIF_HEADER) == 0 && decode.exif.isEmpty())
                decode.exif = QByteArray(
                    reinterpret_cast<const char*>(marker->data), static_cast<qsizetype>(marker->data_length));
        }
        unsigned iccLength = 0;
        const bool hasIcc = jpeg_read_icc_profile(&cinfo, &icc, &iccLength) == TRUE;
        switch (cinfo.jpeg_color_space) {
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo.out_color_space = JCS_CMYK;
            decode.invertedCmyk = cinfo.saw_Adobe_marker == TRUE;
            break;
        case JCS_GRAYSCALE:
            cinfo.out_color_space = hasIcc ? JCS_GRAYSCALE : JCS_RGB;
            break;
        default:
            cinfo.out_color_space = JCS_RGB;
        }
        prepareColour(decode, hasIcc ? icc : nullptr, iccLength);
        std::free(icc);
        icc = nullptr;

        cinfo.scale_num = static_cast<unsigned>(8 / shrink);
        cinfo.scale_denom = 8;
        jpeg_calc_output_dimensions(&cinfo);
        // YCbCr pictures as cameras write them are resampled in their own planes, which the kept
        // part's edges lie on; those with an RGB profile other than sRGB's are converted after.
        decode.raw
            = (decode.transform.handle == nullptr || decode.rgbProfile) && colourCells(cinfo).has_value();
        if (decode.raw) {
            cinfo.out_color_space = JCS_YCbCr;
            cinfo.raw_data_out = TRUE;
            jpeg_calc_output_dimensions(&cinfo);
        }
        const auto outWidth = static_cast<int>(cinfo.output_width);
        const auto outHeight = static_cast<int>(cinfo.output_height);
        const int x0 = std::clamp(storedKept.left() / shrink, 0, outWidth - 1);
        const int y0 = std::clamp(storedKept.top() / shrink, 0, outHeight - 1);
        const int x1 = std::clamp((storedKept.left() + storedKept.width()) / shrink, x0 + 1, outWidth);
        const int y1 = std::clamp((storedKept.top() + storedKept.height()) / shrink, y0 + 1, outHeight);
        if (static_cast<std::int64_t>(x1 - x0) * (y1 - y0) > MAX_DECODED_PIXELS)
            return PrintingMessage::TOO_LARGE;

        jpeg_start_decompress(&cinfo);
        if (decode.raw)
            return decodeRawKept(
                decode, QRect(x0, y0, x1 - x0, y1 - y0), need, sized, cancelled, wasCancelled);
        auto cropX = static_cast<JDIMENSION>(x0);
        auto cropWidth = static_cast<JDIMENSION>(x1 - x0);
        if (cropWidth < cinfo.output_width)
            jpeg_crop_scanline(&cinfo, &cropX, &cropWidth);
        const int skipLeft = x0 - static_cast<int>(cropX);
        const auto components = static_cast<std::size_t>(cinfo.output_components);
        decode.row.assign(static_cast<std::size_t>(cinfo.output_width) * components, 0);
        decode.rgb.assign(static_cast<std::size_t>(x1 - x0) * CHANNELS, 0);
        sized.allocate(need.width(), need.height(), 0);
        if (!decode.scalers.prepare(QSize(x1 - x0, y1 - y0), need))
            return PrintingMessage::NOT_RESAMPLED;
        decode.band.allocate(x1 - x0, PRINT_BAND_ROWS, 0);
        if (y0 > 0)
            jpeg_skip_scanlines(&cinfo, static_cast<JDIMENSION>(y0));
        for (int y = y0; y < y1; ++y) {
            if (cancelled && cancelled()) {
                wasCancelled = true;
                jpeg_abort_decompress(&cinfo);
                return {};
            }
            // A row that cannot be read keeps the one before it.
            JSAMPROW rows[] = { decode.row.data() };
            const std::uint8_t* kept = decode.row.data() + static_cast<std::size_t>(skipLeft) * components;
            if (jpeg_read_scanlines(&cinfo, rows, 1) == 1)
                rowToRgb(decode, kept, x1 - x0);
            const int inBand = (y - y0) % PRINT_BAND_ROWS;
            const std::size_t at
                = static_cast<std::size_t>(inBand) * static_cast<std::size_t>(decode.band.width);
            decode.band.splitRow(decode.rgb.data(), at);
            if (inBand == PRINT_BAND_ROWS - 1 || y == y1 - 1)
                decode.scalers.feed(decode.band, y - y0 - inBand, inBand + 1, sized);
        }
        jpeg_abort_decompress(&cinfo);
        return {};
    }

    // The tags of IFD 0 and the EXIF IFD a print file keeps: when and with what it was taken.
    constexpr std::array KEPT_TAGS {
        EXIF_TAG_MAKE,
        EXIF_TAG_MODEL,
        EXIF_TAG_DATE_TIME,
        EXIF_TAG_ARTIST,
        EXIF_TAG_COPYRIGHT,
        EXIF_TAG_DATE_TIME_ORIGINAL,
        EXIF_TAG_DATE_TIME_DIGITIZED,
        EXIF_TAG_SUB_SEC_TIME,
        EXIF_TAG_SUB_SEC_TIME_ORIGINAL,
        EXIF_TAG_SUB_SEC_TIME_DIGITIZED,
        EXIF_TAG_EXPOSURE_TIME,
        EXIF_TAG_FNUMBER,
        EXIF_TAG_EXPOSURE_PROGRAM,
        EXIF_TAG_ISO_SPEED_RATINGS,
        EXIF_TAG_EXPOSURE_BIAS_VALUE,
        EXIF_TAG_METERING_MODE,
        EXIF_TAG_FLASH,
        EXIF_TAG_FOCAL_LENGTH,
        EXIF_TAG_FOCAL_LENGTH_IN_35MM_FILM,
        EXIF_TAG_BODY_SERIAL_NUMBER,
        EXIF_TAG_LENS_MAKE,
        EXIF_TAG_LENS_MODEL,
        EXIF_TAG_LENS_SERIAL_NUMBER,
    };

    struct ExifDataFree {
        void operator()(ExifData* data) const { exif_data_unref(data); }
    };
    using ExifHandle = std::unique_ptr<ExifData, ExifDataFree>;

    void addEntry(ExifData* data, ExifIfd ifd, const ExifEntry& from)
    {
        ExifEntry* entry = exif_entry_new();
        if (entry == nullptr)
            return;
        entry->tag = from.tag;
        entry->format = from.format;
        entry->components = from.components;
        entry->size = from.size;
        entry->data = static_cast<unsigned char*>(std::malloc(from.size));
        if (entry->data == nullptr) {
            exif_entry_unref(entry);
            return;
        }
        std::memcpy(entry->data, from.data, from.size);
        exif_content_add_entry(data->ifd[ifd], entry);
        exif_entry_unref(entry);
    }

    void addResolution(ExifData* data, ExifTag tag, int ppi)
    {
        ExifEntry* entry = exif_entry_new();
        if (entry == nullptr)
            return;
        exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
        exif_entry_initialize(entry, tag);
        if (tag == EXIF_TAG_RESOLUTION_UNIT)
            exif_set_short(entry->data, exif_data_get_byte_order(data), 2); // inches
        else
            exif_set_rational(entry->data, exif_data_get_byte_order(data), { static_cast<ExifLong>(ppi), 1 });
        exif_entry_unref(entry);
    }

} // namespace

QByteArray printExif(const QByteArray& source, int ppi)
{
    const ExifHandle out(exif_data_new());
    if (!out)
        return {};
    exif_data_unset_option(out.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(out.get(), EXIF_BYTE_ORDER_INTEL);
    addResolution(out.get(), EXIF_TAG_X_RESOLUTION, ppi);
    addResolution(out.get(), EXIF_TAG_Y_RESOLUTION, ppi);
    addResolution(out.get(), EXIF_TAG_RESOLUTION_UNIT, ppi);
    if (!source.isEmpty()) {
        const ExifHandle in(
            exif_data_new_from_data(reinterpret_cast<const unsigned char*>(source.constData()),
                static_cast<unsigned>(source.size())));
        if (in) {
            for (const ExifIfd ifd : { EXIF_IFD_0, EXIF_IFD_EXIF }) {
                for (const ExifTag tag : KEPT_TAGS) {
                    if (const ExifEntry* entry = exif_content_get_entry(in->ifd[ifd], tag))
                        addEntry(out.get(), ifd, *entry);
                }
            }
        }
    }
    unsigned char* bytes = nullptr;
    unsigned size = 0;
    exif_data_save_data(out.get(), &bytes, &size);
    QByteArray block(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    std::free(bytes);
    return block;
}

namespace {

    struct Encode {
        jpeg_compress_struct cinfo {};
        PrintJpegErrors errors {};
        bool created = false;
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
        // Kept here rather than in encodePrint's frame, which libjpeg may jump back to.
        std::vector<std::uint8_t> row;
        std::vector<std::uint8_t> blank; // a row of white
        std::vector<std::uint8_t> span; // the placed part of a row before it is converted
        ~Encode()
        {
            if (created)
                jpeg_destroy_compress(&cinfo);
            std::free(bytes);
        }
    };

    // JFIF's YCbCr to RGB, as libjpeg decodes it, for count pixels in place.
    void yccToRgb(std::uint8_t* pixels, std::size_t count)
    {
        constexpr int SHIFT = 16;
        constexpr int HALF = 1 << (SHIFT - 1);
        constexpr int RED_CR = 91881; // 1.402 in 16 bits
        constexpr int GREEN_CB = 22554; // 0.34414
        constexpr int GREEN_CR = 46802; // 0.71414
        constexpr int BLUE_CB = 116130; // 1.772
        constexpr int CENTRE = 128;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t* p = pixels + CHANNELS * i;
            const int y = p[0];
            const int cb = p[1] - CENTRE;
            const int cr = p[2] - CENTRE;
            p[0] = static_cast<std::uint8_t>(
                std::clamp(y + ((RED_CR * cr + HALF) >> SHIFT), 0, int { WHITE }));
            p[1] = static_cast<std::uint8_t>(
                std::clamp(y + ((-GREEN_CB * cb - GREEN_CR * cr + HALF) >> SHIFT), 0, int { WHITE }));
            p[2] = static_cast<std::uint8_t>(
                std::clamp(y + ((BLUE_CB * cb + HALF) >> SHIFT), 0, int { WHITE }));
        }
    }

    // The print as a baseline JPEG: the upright stored planes (RGB, or YCbCr as decoded raw)
    // placed on white. YCbCr planes with a transform (from RGB to sRGB) are written as RGB
    // through it, a row at a time.
    QString encodePrint(Encode& encode, const PrintPlanes& stored, J_COLOR_SPACE colours,
        cmsHTRANSFORM toSrgb, int orientation, QRect placed, const PrintRender& render,
        const QByteArray& exif)
    {
        const bool converted = colours == JCS_YCbCr && toSrgb != nullptr;
        jpeg_compress_struct& cinfo = encode.cinfo;
        catchPrintJpegErrors(cinfo.err, encode.errors);
        if (setjmp(encode.errors.jump) != 0)
            return PrintingMessage::notEncoded(QString::fromLocal8Bit(encode.errors.message.data()));
        jpeg_create_compress(&cinfo);
        encode.created = true;
        jpeg_mem_dest(&cinfo, &encode.bytes, &encode.size);
        startPrintJpeg(cinfo, render, converted ? JCS_RGB : colours, CHANNELS, exif);
        const auto width = static_cast<std::size_t>(render.target.width());
        constexpr std::uint8_t NEUTRAL = 128;
        const std::array<std::uint8_t, CHANNELS> white = colours == JCS_YCbCr && !converted
            ? std::array<std::uint8_t, CHANNELS> { WHITE, NEUTRAL, NEUTRAL }
            : std::array<std::uint8_t, CHANNELS> { WHITE, WHITE, WHITE };
        std::vector<std::uint8_t>& blank = encode.blank;
        blank.resize(width * CHANNELS);
        for (std::size_t x = 0; x < width; ++x)
            std::copy(white.begin(), white.end(), blank.begin() + static_cast<std::ptrdiff_t>(x * CHANNELS));
        encode.row = blank;
        std::vector<std::uint8_t>& span = encode.span;
        span.resize(converted ? static_cast<std::size_t>(placed.width()) * CHANNELS : 0);
        const QSize storedSize(stored.width, stored.height);
        const auto index = [&stored](QPoint pixel) {
            return static_cast<std::ptrdiff_t>(pixel.y()) * stored.width + pixel.x();
        };
        const std::array<const std::uint8_t*, CHANNELS> planes { stored.channel[0].data(),
            stored.channel[1].data(), stored.channel[2].data() };
        for (int v = 0; v < render.target.height(); ++v) {
            std::uint8_t* row = encode.row.data();
            const bool inside = v >= placed.top() && v <= placed.bottom();
            if (inside) {
                // A row of the print runs along a row or a column of the stored planes, one
                // step of pixels apart.
                const int across = v - placed.top();
                const std::ptrdiff_t start = index(storedPixel({ 0, across }, storedSize, orientation));
                const std::ptrdiff_t step = placed.width() > 1
                    ? index(storedPixel({ 1, across }, storedSize, orientation)) - start
                    : 1;
                std::uint8_t* placedRow = row + static_cast<std::size_t>(placed.left()) * CHANNELS;
                std::uint8_t* out = converted ? span.data() : placedRow;
                for (std::size_t c = 0; c < CHANNELS; ++c) {
                    const std::uint8_t* from = planes[c] + start;
                    for (std::ptrdiff_t x = 0; x < placed.width(); ++x)
                        out[CHANNELS * static_cast<std::size_t>(x) + c] = from[x * step];
                }
                if (converted) {
                    const auto count = static_cast<std::size_t>(placed.width());
                    yccToRgb(span.data(), count);
                    cmsDoTransform(toSrgb, span.data(), placedRow, static_cast<cmsUInt32Number>(count));
                }
            }
            JSAMPROW rows[] = { row };
            jpeg_write_scanlines(&cinfo, rows, 1);
            if (inside)
                std::copy(blank.begin(), blank.end(), encode.row.begin());
        }
        jpeg_finish_compress(&cinfo);
        return {};
    }

    // How a JPEG is decoded for a print.
    struct Layout {
        QSize stored; // the picture's pixels as stored
        PrintFrame frame; // on the upright picture
        QSize need; // the placed part's pixels, as stored
        int shrink = 1; // in the DCT
        QRect storedKept; // the part decoded, on the grid of the decoded planes
    };

    // The layout of a print of the JPEG of bytes, from its header; a reason when there is none.
    QString readLayout(const QByteArray& bytes, int orientation, const PrintRender& render, Layout& layout)
    {
        jpeg_decompress_struct cinfo {};
        PrintJpegErrors errors {};
        catchPrintJpegErrors(cinfo.err, errors);
        if (setjmp(errors.jump) != 0) {
            jpeg_destroy_decompress(&cinfo);
            return PrintingMessage::notDecoded(QString::fromLocal8Bit(errors.message.data()));
        }
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        layout.stored = QSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
        layout.frame
            = printFrame(uprightSize(layout.stored, orientation), render.target, render.fit, render.position);
        if (layout.frame.source.isEmpty()) {
            jpeg_destroy_decompress(&cinfo);
            return PrintingMessage::NO_TARGET;
        }
        layout.need = uprightSize(layout.frame.placed.size(), orientation);
        const QRect ideal = storedRect(layout.frame.source, layout.stored, orientation);
        layout.shrink = decodeShrink(ideal.size(), layout.need);
        cinfo.scale_num = static_cast<unsigned>(8 / layout.shrink);
        cinfo.scale_denom = 8;
        jpeg_calc_output_dimensions(&cinfo);
        const QSize cells = colourCells(cinfo).value_or(QSize(1, 1));
        layout.storedKept = gridAligned(ideal, cells * layout.shrink, layout.stored);
        jpeg_destroy_decompress(&cinfo);
        return {};
    }

} // namespace

const QByteArray& srgbPrintProfile()
{
    static const QByteArray bytes = [] {
        LcmsProfile srgb;
        srgb.handle = cmsCreate_sRGBProfile();
        constexpr double ICC_VERSION = 2.1;
        cmsUInt32Number size = 0;
        if (srgb.handle == nullptr)
            return QByteArray();
        cmsSetProfileVersion(srgb.handle, ICC_VERSION);
        if (cmsSaveProfileToMem(srgb.handle, nullptr, &size) == FALSE)
            return QByteArray();
        QByteArray saved(static_cast<qsizetype>(size), '\0');
        if (cmsSaveProfileToMem(srgb.handle, saved.data(), &size) == FALSE)
            return QByteArray();
        // LittleCMS dates the header with the time it was saved: a fixed date instead (sRGB's
        // standard's), so that a picture's print has the same bytes in every run and a second
        // export finds it already there.
        constexpr std::array<std::uint16_t, 6> DATE { 1999, 10, 18, 0, 0, 0 };
        constexpr qsizetype DATE_AT = 24; // the header's dateTimeNumber, big-endian
        if (saved.size() < DATE_AT + 2 * static_cast<qsizetype>(DATE.size()))
            return QByteArray();
        for (std::size_t i = 0; i < DATE.size(); ++i) {
            const qsizetype at = DATE_AT + 2 * static_cast<qsizetype>(i);
            saved[at] = static_cast<char>(DATE[i] >> 8);
            saved[at + 1] = static_cast<char>(DATE[i] & 0xFF);
        }
        return saved;
    }();
    return bytes;
}

bool isJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && static_cast<std::uint8_t>(bytes[0]) == 0xFF
        && static_cast<std::uint8_t>(bytes[1]) == 0xD8 && static_cast<std::uint8_t>(bytes[2]) == 0xFF;
}

QRect printedRect(const QByteArray& jpeg, int orientation, const PrintRender& render)
{
    Layout layout;
    if (render.target.isEmpty() || !isJpeg(jpeg) || !readLayout(jpeg, orientation, render, layout).isEmpty())
        return {};
    return uprightRect(layout.storedKept, layout.stored, orientation);
}

RenderOutcome renderPrint(const QByteArray& bytes, int orientation, const QString& output,
    const PrintRender& render, const RenderCancelled& cancelled)
{
    if (render.target.isEmpty())
        return { PrintingMessage::NO_TARGET, false };
    if (!isJpeg(bytes))
        return renderPrintFromRows(bytes, orientation, output, render, cancelled);
    Layout layout;
    if (const QString reason = readLayout(bytes, orientation, render, layout); !reason.isEmpty())
        return { reason, false };
    const PrintFrame& frame = layout.frame;
    const QSize need = layout.need;
    const int shrink = layout.shrink;
    const QRect storedKept = layout.storedKept;

    bool wasCancelled = false;
    {
        auto decode = std::make_unique<Decode>();
        PrintPlanes sized;
        const QString reason
            = decodeKept(*decode, bytes, storedKept, shrink, need, sized, cancelled, wasCancelled);
        if (!reason.isEmpty() || wasCancelled)
            return { reason, wasCancelled };
        auto encode = std::make_unique<Encode>();
        const QString encoded = encodePrint(*encode, sized, decode->raw ? JCS_YCbCr : JCS_RGB,
            decode->raw ? decode->transform.handle : nullptr, orientation, frame.placed, render,
            printExif(decode->exif, render.ppi));
        if (!encoded.isEmpty())
            return { encoded, false };
        return { writePrintFile(output, encode->bytes, encode->size), false };
    }
    return {};
}

} // namespace cmcheck
