#include "../bytesource.h"
#include "../pixelformat.h"
#include "../sparepool.h"
#include "byteorder.h"
#include "exifreader.h"
#include "formatreader.h"
#include "resolution.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include <jerror.h>
#include <jpeglib.h>

namespace cmcheck {

namespace {

    // Bytes fetched per refill: the markers before the frame header are small, except the
    // segments that are skipped without being read. A header that needs more than the probe's
    // budget (a file of fill bytes, thousands of segments) is not a picture worth reading.
    constexpr std::size_t CHUNK_BYTES = 8192;
    // After a segment stepped over or read whole, the next markers are mostly a few small
    // segments (tables, the frame header): a smaller refill first, doubling while more is needed,
    // so the bytes past the frame header are not copied for nothing.
    constexpr std::size_t CHUNK_AFTER_SKIP = 4096;
    constexpr std::array<std::uint8_t, 6> EXIF_PREFIX { 'E', 'x', 'i', 'f', 0, 0 };

    struct JpegErrors {
        jpeg_error_mgr manager; // first, so libjpeg's pointer leads back here
        std::jmp_buf jump;
    };

    // The source manager, with the byte source it reads and where the EXIF segment lies, and the
    // decompressor, created once and reset after each file (creating one allocates and sets up
    // libjpeg's memory pools, a tenth of reading a header). Plain data only: libjpeg leaves its
    // calls by longjmp.
    struct JpegInput {
        jpeg_source_mgr manager; // first, so libjpeg's pointer leads back here
        ByteSource* bytes;
        std::int64_t offset; // of the next byte to fetch
        // The first APP1 starting with "Exif\0\0": where its TIFF data lie in the file, and how
        // many bytes (0 until one is found). Read once the header is, from what the source holds.
        std::int64_t exifAt;
        std::size_t exifSize;
        std::size_t chunk; // bytes the next refill asks for
        bool created; // cinfo is a decompressor, reset between files
        jpeg_decompress_struct cinfo;
        JpegErrors errors;
        std::array<JOCTET, CHUNK_BYTES> buffer; // a refill the source does not hold already
    };

    struct JpegInputDeleter {
        void operator()(JpegInput* input) const
        {
            if (input->created)
                jpeg_destroy_decompress(&input->cinfo);
            delete input;
        }
    };
    using JpegInputPointer = std::unique_ptr<JpegInput, JpegInputDeleter>;

    // A new input, its buffers left unset (they are written before they are read).
    JpegInputPointer newInput()
    {
        JpegInputPointer input(new JpegInput); // NOLINT(cppcoreguidelines-owning-memory)
        input->created = false;
        return input;
    }

    // What the header says, copied out before the decompressor is reset.
    struct JpegHeader {
        int width;
        int height;
        int components;
        bool sawJfif;
        int jfifUnit;
        int xDensity;
        int yDensity;
    };

    JpegInput& inputOf(j_decompress_ptr cinfo) { return *reinterpret_cast<JpegInput*>(cinfo->src); }

    [[noreturn]] void fail(j_decompress_ptr cinfo, J_MESSAGE_CODE code)
    {
        cinfo->err->msg_code = code;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
        std::abort(); // error_exit never returns
    }

    [[noreturn]] void jumpOut(j_common_ptr cinfo)
    {
        std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
    }

    // Damaged files raise warnings by the dozen; the probe reports nothing of them.
    void silence(j_common_ptr) { }

    void initSource(j_decompress_ptr) { }

    void termSource(j_decompress_ptr) { }

    // A refill: what the source holds already at the offset (its read-ahead, seen in place), else
    // a read into the input's own buffer.
    boolean fillInputBuffer(j_decompress_ptr cinfo)
    {
        JpegInput& input = inputOf(cinfo);
        std::span<const JOCTET> got = input.bytes->heldAt(input.offset, input.chunk);
        if (got.empty()) {
            const std::span<JOCTET> into = std::span(input.buffer).first(input.chunk);
            got = into.first(input.bytes->readAt(input.offset, into));
        }
        input.chunk = std::min(2 * input.chunk, CHUNK_BYTES);
        // The header ends at the start of the scan: running out before it is a failure.
        if (got.empty())
            fail(cinfo, JERR_INPUT_EOF);
        input.offset += static_cast<std::int64_t>(got.size());
        input.manager.next_input_byte = got.data();
        input.manager.bytes_in_buffer = got.size();
        return TRUE;
    }

    // Moves past count bytes, unread where they are not fetched yet.
    void stepOver(JpegInput& input, std::size_t skip)
    {
        if (skip <= input.manager.bytes_in_buffer) {
            input.manager.next_input_byte += skip;
            input.manager.bytes_in_buffer -= skip;
            return;
        }
        input.offset += static_cast<std::int64_t>(skip - input.manager.bytes_in_buffer);
        input.manager.next_input_byte = input.buffer.data();
        input.manager.bytes_in_buffer = 0;
        input.chunk = CHUNK_AFTER_SKIP;
    }

    // Skipped segments (ICC profiles, thumbnails, maker data) are stepped over unread, each
    // counted against the probe's budget.
    void skipInputData(j_decompress_ptr cinfo, long count)
    {
        if (count <= 0)
            return;
        JpegInput& input = inputOf(cinfo);
        if (!input.bytes->chargeSkip())
            fail(cinfo, JERR_INPUT_EOF);
        stepOver(input, static_cast<std::size_t>(count));
    }

    void readBytes(j_decompress_ptr cinfo, JOCTET* out, std::size_t count)
    {
        jpeg_source_mgr& manager = *cinfo->src;
        while (count > 0) {
            if (manager.bytes_in_buffer == 0)
                manager.fill_input_buffer(cinfo);
            const std::size_t piece = std::min(count, manager.bytes_in_buffer);
            std::memcpy(out, manager.next_input_byte, piece);
            manager.next_input_byte += piece;
            manager.bytes_in_buffer -= piece;
            out += piece;
            count -= piece;
        }
    }

    // APP1: notes where the first segment that carries EXIF lies, and steps over it and the
    // rest (XMP can fill many segments). The EXIF segment is read once the header is, and then
    // only the parts of it that IFD0 leads to.
    boolean readApp1(j_decompress_ptr cinfo)
    {
        JpegInput& input = inputOf(cinfo);
        std::array<JOCTET, 2> lengthBytes {};
        readBytes(cinfo, lengthBytes.data(), lengthBytes.size());
        const std::uint16_t length = be16(lengthBytes, 0);
        if (length < 2)
            fail(cinfo, JERR_BAD_LENGTH);
        std::size_t remaining = length - 2U;
        if (input.exifSize == 0 && remaining > EXIF_PREFIX.size()) {
            std::array<JOCTET, EXIF_PREFIX.size()> prefix {};
            readBytes(cinfo, prefix.data(), prefix.size());
            remaining -= EXIF_PREFIX.size();
            if (prefix == EXIF_PREFIX) {
                input.exifAt = input.offset - static_cast<std::int64_t>(cinfo->src->bytes_in_buffer);
                input.exifSize = remaining;
                stepOver(input, remaining); // as it was kept before: no step counted
                return TRUE;
            }
        }
        cinfo->src->skip_input_data(cinfo, static_cast<long>(remaining));
        return TRUE;
    }

    // Reads the markers up to the start of the scan. No object with a destructor lives in
    // this frame, as libjpeg leaves it by longjmp on any error.
    bool readHeader(JpegInput& input, JpegHeader& header)
    {
        jpeg_decompress_struct& cinfo = input.cinfo;
        if (!input.created) {
            cinfo = {};
            input.errors = {};
            cinfo.err = jpeg_std_error(&input.errors.manager);
            input.errors.manager.error_exit = jumpOut;
            input.errors.manager.output_message = silence;
        }
        if (setjmp(input.errors.jump) != 0) {
            // Reset for the next file (libjpeg's way out of an error); one not yet made is let go.
            if (input.created)
                jpeg_abort_decompress(&cinfo);
            else
                jpeg_destroy_decompress(&cinfo);
            return false;
        }
        if (!input.created) {
            jpeg_create_decompress(&cinfo);
            jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, readApp1);
            input.created = true;
        }
        input.manager.init_source = initSource;
        input.manager.fill_input_buffer = fillInputBuffer;
        input.manager.skip_input_data = skipInputData;
        input.manager.resync_to_restart = jpeg_resync_to_restart;
        input.manager.term_source = termSource;
        cinfo.src = &input.manager;

        const bool read = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
        if (read) {
            header.width = static_cast<int>(cinfo.image_width);
            header.height = static_cast<int>(cinfo.image_height);
            header.components = cinfo.num_components;
            header.sawJfif = cinfo.saw_JFIF_marker != FALSE;
            header.jfifUnit = cinfo.density_unit;
            header.xDensity = cinfo.X_density;
            header.yDensity = cinfo.Y_density;
        }
        jpeg_abort_decompress(&cinfo);
        return read;
    }

    // The inputs of the files probed one after another, reused (allocating and freeing one per
    // file made the allocator give its pages back and fault them in again every time). As many
    // as local probing keeps busy; kept until the process ends (never destroyed, so no thread
    // can outlive it).
    using InputPool = SparePool<JpegInput, JpegInputDeleter>;
    InputPool& spareInputs()
    {
        static auto* const pool = new InputPool(16); // NOLINT(cppcoreguidelines-owning-memory)
        return *pool;
    }

    // Gives the input back at the end of a read.
    class InputLease {
    public:
        explicit InputLease(InputPool::Pointer input)
            : m_input(std::move(input))
        {
        }
        InputLease(const InputLease&) = delete;
        InputLease& operator=(const InputLease&) = delete;
        ~InputLease() { spareInputs().giveBack(std::move(m_input)); }
        [[nodiscard]] JpegInput* get() const { return m_input.get(); }

    private:
        InputPool::Pointer m_input;
    };

    std::int32_t pixelFormatFor(int components)
    {
        switch (components) {
        case 1:
            return PixelFormat::INDEXED_8BPP;
        case 3:
            return PixelFormat::RGB_24BPP;
        case 4: // CMYK or YCCK
            return PixelFormat::CMYK_32BPP;
        default:
            return 0;
        }
    }

} // namespace

bool isJpeg(std::span<const std::uint8_t> head)
{
    static constexpr std::array<std::uint8_t, 3> SOI { 0xFF, 0xD8, 0xFF };
    return startsWith(head, SOI);
}

ProbeResult readJpeg(ByteSource& source)
{
    // On the heap: the decompressor and the buffer take some 10 KiB. A spare one where there is
    // one (see spareInputs), else a new one.
    InputPool::Pointer spare = spareInputs().take();
    const InputLease lease(spare ? std::move(spare) : newInput());
    JpegInput* input = lease.get();
    input->manager = {};
    input->bytes = &source;
    input->offset = 0;
    input->exifAt = 0;
    input->exifSize = 0;
    input->chunk = CHUNK_BYTES;

    JpegHeader header {};
    if (!readHeader(*input, header))
        return {};
    const std::int32_t pixelFormat = pixelFormatFor(header.components);
    if (pixelFormat == 0 || header.width <= 0 || header.height <= 0)
        return {};

    ProbeResult result;
    result.ok = true;
    result.widthPx = header.width;
    result.heightPx = header.height;
    result.pixelFormat = pixelFormat;

    const ExifFacts exif
        = input->exifSize > 0 ? readExif(source, input->exifAt, input->exifSize) : ExifFacts {};
    const bool jfifDensities = header.sawJfif && (header.jfifUnit == 1 || header.jfifUnit == 2)
        && header.xDensity > 0 && header.yDensity > 0;
    if (jfifDensities) {
        const double scale = header.jfifUnit == 2 ? CM_PER_INCH_EXACT : 1.0;
        setResolution(result, header.xDensity * scale, header.yDensity * scale, ResolutionSource::Jfif,
            header.jfifUnit == 2 ? ResolutionUnit::Centimetre : ResolutionUnit::Inch);
    } else if (exif.hasResolution) {
        setResolution(result, exif.dpiX, exif.dpiY, ResolutionSource::Exif, exifUnit(exif));
    } else {
        result.dpiX = DEFAULT_DPI;
        result.dpiY = DEFAULT_DPI;
    }
    applyOrientation(result, exif.orientation);
    return result;
}

} // namespace cmcheck
