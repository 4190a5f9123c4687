#include "areashrinker.h"
#include "decodebudget.h"
#include "formatdecoders.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include <jpeglib.h>

namespace cmcheck {

namespace {

    constexpr std::size_t CHUNK_BYTES = 64 * 1024;
    constexpr JOCTET END_OF_IMAGE[] = { 0xFF, JPEG_EOI };

    // The source manager, reading the file a chunk at a time. Plain data only: libjpeg leaves
    // its calls by longjmp.
    struct FileInput {
        jpeg_source_mgr manager; // first, so libjpeg's pointer leads back here
        QIODevice* file;
        std::array<JOCTET, CHUNK_BYTES> buffer;
    };

    struct Errors {
        jpeg_error_mgr manager; // first, so libjpeg's pointer leads back here
        std::jmp_buf jump;
    };

    FileInput& inputOf(j_decompress_ptr cinfo) { return *reinterpret_cast<FileInput*>(cinfo->src); }

    [[noreturn]] void jumpOut(j_common_ptr cinfo)
    {
        std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1);
    }

    // Damaged files raise warnings by the dozen; a preview shows what could be decoded.
    void silence(j_common_ptr) { }

    void initSource(j_decompress_ptr) { }

    void termSource(j_decompress_ptr) { }

    boolean fillInputBuffer(j_decompress_ptr cinfo)
    {
        FileInput& input = inputOf(cinfo);
        const qint64 got = input.file->read(reinterpret_cast<char*>(input.buffer.data()), CHUNK_BYTES);
        if (got <= 0) {
            // A file cut short ends as if its last marker were there: the rows read so far show.
            input.manager.next_input_byte = END_OF_IMAGE;
            input.manager.bytes_in_buffer = sizeof END_OF_IMAGE;
            return TRUE;
        }
        input.manager.next_input_byte = input.buffer.data();
        input.manager.bytes_in_buffer = static_cast<std::size_t>(got);
        return TRUE;
    }

    void skipInputData(j_decompress_ptr cinfo, long count)
    {
        FileInput& input = inputOf(cinfo);
        if (count <= 0)
            return;
        const auto wanted = static_cast<std::size_t>(count);
        if (wanted <= input.manager.bytes_in_buffer) {
            input.manager.next_input_byte += wanted;
            input.manager.bytes_in_buffer -= wanted;
            return;
        }
        const qint64 beyond = static_cast<qint64>(wanted - input.manager.bytes_in_buffer);
        input.manager.bytes_in_buffer = 0;
        if (!input.file->seek(input.file->pos() + beyond))
            input.file->seek(input.file->size());
    }

    struct Decompressor;

    // Asked by libjpeg between rows of every pass, scans included.
    struct Progress {
        jpeg_progress_mgr manager; // first, so libjpeg's pointer leads back here
        Decompressor* work;
    };

    struct Decompressor {
        jpeg_decompress_struct cinfo {};
        Errors errors {};
        FileInput input {};
        Progress progress {};
        DecodeBudget* budget = nullptr;
        // Set when the decoded picture is larger than the bound: rows go through it one by one.
        std::optional<AreaShrinker> shrinker;
        std::vector<std::uint8_t> row;
        bool created = false;
        ~Decompressor()
        {
            if (created)
                jpeg_destroy_decompress(&cinfo);
        }
    };

    // Stops the decode (by libjpeg's own way out) once it is cancelled, past its time or past
    // its scans.
    void monitorProgress(j_common_ptr common)
    {
        Decompressor& work = *reinterpret_cast<Progress*>(common->progress)->work;
        if (work.cinfo.input_scan_number > DecodeLimits::SCANS)
            work.budget->refuse();
        if (work.budget->shouldStop())
            jumpOut(common);
    }

    // What libjpeg holds for a picture of several scans: every coefficient of every component.
    [[nodiscard]] std::int64_t coefficientBytes(jpeg_decompress_struct& cinfo)
    {
        if (jpeg_has_multiple_scans(&cinfo) == FALSE)
            return 0;
        std::int64_t bytes = 0;
        for (int c = 0; c < cinfo.num_components; ++c) {
            const jpeg_component_info& component = cinfo.comp_info[c];
            bytes += std::int64_t { component.width_in_blocks } * component.height_in_blocks
                * static_cast<std::int64_t>(sizeof(JBLOCK));
        }
        return bytes;
    }

    // The scale numerator (over 8) that gives the smallest picture still covering bound.
    [[nodiscard]] unsigned scaleFor(QSize stored, QSize bound)
    {
        const QSize wanted = fittedSize(stored, bound);
        for (unsigned numerator = 1; numerator < 8; ++numerator) {
            const auto scaled
                = [numerator](int side) { return (static_cast<unsigned>(side) * numerator + 7) / 8; };
            if (scaled(stored.width()) >= static_cast<unsigned>(wanted.width())
                && scaled(stored.height()) >= static_cast<unsigned>(wanted.height()))
                return numerator;
        }
        return 8;
    }

    // CMYK as Adobe writes it (inverted: 255 is no ink) to RGB, in place on RGBX pixels.
    void cmykRowToRgb(std::uint8_t* pixels, int width)
    {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels + 4 * x;
            const int k = p[3];
            p[0] = static_cast<std::uint8_t>(p[0] * k / 255);
            p[1] = static_cast<std::uint8_t>(p[1] * k / 255);
            p[2] = static_cast<std::uint8_t>(p[2] * k / 255);
            p[3] = 255;
        }
    }

    // Everything between setjmp and the end lives in work, never in this frame's locals.
    bool decode(Decompressor& work, QImage& image, QSize bound)
    {
        jpeg_decompress_struct& cinfo = work.cinfo;
        cinfo.err = jpeg_std_error(&work.errors.manager);
        work.errors.manager.error_exit = jumpOut;
        work.errors.manager.emit_message = [](j_common_ptr, int) {};
        work.errors.manager.output_message = silence;
        if (setjmp(work.errors.jump) != 0)
            return !work.budget->isStopped() && (!image.isNull() || work.shrinker)
                && cinfo.output_scanline > 0;
        jpeg_create_decompress(&cinfo);
        work.created = true;
        // Past this, libjpeg fails rather than allocating; the check below comes first.
        cinfo.mem->max_memory_to_use = static_cast<long>(DecodeLimits::BUFFER_BYTES);
        work.progress.manager.progress_monitor = monitorProgress;
        work.progress.work = &work;
        cinfo.progress = &work.progress.manager;
        work.input.manager.init_source = initSource;
        work.input.manager.fill_input_buffer = fillInputBuffer;
        work.input.manager.skip_input_data = skipInputData;
        work.input.manager.resync_to_restart = jpeg_resync_to_restart;
        work.input.manager.term_source = termSource;
        cinfo.src = &work.input.manager;
        if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
            return false;
        if (std::int64_t { cinfo.image_width } * cinfo.image_height > DecodeLimits::SOURCE_PIXELS
            || coefficientBytes(cinfo) > DecodeLimits::BUFFER_BYTES) {
            work.budget->refuse();
            return false;
        }
        const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
        cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
        cinfo.scale_num = scaleFor(
            QSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)), bound);
        cinfo.scale_denom = 8;
        cinfo.dct_method = JDCT_ISLOW;
        cinfo.do_fancy_upsampling = cinfo.scale_num < 8 ? FALSE : TRUE;
        if (jpeg_start_decompress(&cinfo) != TRUE || cinfo.output_components != 4)
            return false;
        const QSize decoded(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
        const QSize fitted = fittedSize(decoded, bound);
        if (fitted != decoded) {
            // Shrunk a row at a time, so the picture at its decoded size is never held whole.
            work.shrinker.emplace(decoded, fitted);
            work.row.resize(static_cast<std::size_t>(decoded.width()) * 4);
        } else {
            image = QImage(decoded, QImage::Format_RGBX8888);
            if (image.isNull())
                return false;
            image.fill(Qt::white);
        }
        while (cinfo.output_scanline < cinfo.output_height) {
            if (cinfo.output_scanline % 16 == 0 && work.budget->shouldStop())
                return false;
            JSAMPROW row
                = work.shrinker ? work.row.data() : image.scanLine(static_cast<int>(cinfo.output_scanline));
            if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
                break;
            if (cmyk)
                cmykRowToRgb(row, decoded.width());
            if (work.shrinker)
                work.shrinker->addRow(row);
        }
        return true;
    }

    // Segments read before giving up on finding the EXIF block: cameras put it first or second.
    constexpr int MOST_SEGMENTS_BEFORE_EXIF = 16;

    [[nodiscard]] bool isFrameOrScan(std::uint8_t marker)
    {
        // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC); SOS; EOI.
        const bool frame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        return frame || marker == JPEG_EOI || marker == 0xDA;
    }

} // namespace

QByteArray jpegExifBlock(QIODevice& file)
{
    constexpr int APP1 = JPEG_APP0 + 1;
    if (!file.seek(0) || file.read(2) != QByteArray("\xFF\xD8", 2))
        return {};
    for (int segment = 0; segment < MOST_SEGMENTS_BEFORE_EXIF; ++segment) {
        const QByteArray head = file.read(4);
        if (head.size() != 4 || static_cast<std::uint8_t>(head[0]) != 0xFF)
            return {};
        const auto marker = static_cast<std::uint8_t>(head[1]);
        if (isFrameOrScan(marker))
            return {};
        const int length = (static_cast<std::uint8_t>(head[2]) << 8) | static_cast<std::uint8_t>(head[3]);
        if (length < 2)
            return {};
        if (marker == APP1) {
            QByteArray payload = file.read(length - 2);
            if (payload.size() == length - 2 && payload.startsWith(QByteArray("Exif\0\0", 6)))
                return payload;
        } else if (!file.seek(file.pos() + length - 2)) {
            return {};
        }
    }
    return {};
}

QImage decodeJpeg(QIODevice& file, QSize bound, DecodeBudget& budget)
{
    auto work = std::make_unique<Decompressor>();
    work->input.file = &file;
    work->budget = &budget;
    QImage image;
    if (!decode(*work, image, bound))
        return {};
    if (work->shrinker)
        return work->shrinker->finish();
    return image;
}

} // namespace cmcheck
