/*
 * Decodes a PNG row by row through libpng, for callers that want 16-bit or 8-bit samples. Opening
 * first scans the chunk headers for EXIF if asked, then lets libpng read the header, sets the
 * transforms that bring the pixels to 8 or 16 bits a sample, and fills in the layout. An
 * interlaced picture is decoded completely at that point; another is decoded one row per call.
 * Both read methods draw on the same row counter, so they may be mixed but each call uses up a
 * row. Errors in libpng come back by longjmp to the last setjmp made.
 */
#include "picturerows.h"

#include <QIODevice>

#include <array>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace cmcheck {

namespace {

    // Everything libpng touches lives here, never in a frame setjmp returns to.
    class PngRows final : public PictureRows {
    public:
        explicit PngRows(QIODevice& file)
            : m_file(file)
        {
        }
        ~PngRows() override
        {
            // An open that stopped early may leave either pointer null; libpng is given the info
            // struct only when it was created.
            if (m_png != nullptr)
                png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
        }
        // libpng keeps the address of this object for reading and for errors, so the object must
        // stay where it was built.
        PngRows(const PngRows&) = delete;
        PngRows& operator=(const PngRows&) = delete;

        RowsOutcome open(const RowLimits& limits);
        bool readRow(std::uint16_t* samples) override;
        bool readRow8(std::uint8_t* samples) override;

    private:
        // Feeds libpng from the device. A short read counts as an error, and png_error does not
        // return: it leaves through fail.
        static void readData(png_structp png, png_bytep data, png_size_t length)
        {
            auto* self = static_cast<PngRows*>(png_get_io_ptr(png));
            const auto wanted = static_cast<qint64>(length);
            if (self->m_file.read(reinterpret_cast<char*>(data), wanted) != wanted)
                png_error(png, "truncated");
        }
        // Makes the pending setjmp return 1. The function that called that setjmp must still be
        // running, which is why open and nextRow each set their own. The message is dropped.
        static void fail(png_structp png, png_const_charp)
        {
            std::longjmp(static_cast<PngRows*>(png_get_error_ptr(png))->m_jump, 1);
        }
        // Warnings are swallowed and decoding goes on.
        static void warn(png_structp, png_const_charp) { }

        void widen(const std::uint8_t* from, std::uint16_t* samples) const;
        // The next row's bytes as libpng gives them; null when the file fails or every row is read.
        const std::uint8_t* nextRow();

        QIODevice& m_file;
        png_structp m_png = nullptr;
        png_infop m_info = nullptr;
        std::jmp_buf m_jump {};
        int m_depth = 8; // 8 or 16 once the transforms are set
        std::size_t m_rowBytes = 0;
        std::vector<std::uint8_t> m_row;
        std::vector<std::uint8_t> m_whole; // an interlaced picture, decoded whole within the limits
        std::vector<png_bytep> m_wholeRows;
        // The row to hand out next; set to the height after a failure, so that later calls also
        // report the end.
        int m_next = 0;
    };

    // The eXIf chunk before the pixels as a JPEG's APP1 holds it (from "Exif\0\0"), read from
    // the chunk headers with only its data held; empty when there is none or it would not fit
    // an APP1 segment. The file is left where it was.
    QByteArray pngExif(QIODevice& file)
    {
        // An APP1 length field has 16 bits and counts its own two bytes, leaving 65533, less the
        // six of the "Exif" prefix: 65527.
        constexpr qint64 MOST_EXIF = 65533 - 6;
        const qint64 start = file.pos();
        QByteArray exif;
        qint64 at = start + 8; // past the signature
        std::array<unsigned char, 8> header {};
        while (file.seek(at) && file.read(reinterpret_cast<char*>(header.data()), 8) == 8) {
            // Big-endian, built in 64 bits so that a high top byte cannot turn the length
            // negative. A 13-byte IHDR at start + 8 puts the next header at start + 33.
            const qint64 length = (qint64 { header[0] } << 24) | (qint64 { header[1] } << 16)
                | (qint64 { header[2] } << 8) | qint64 { header[3] };
            const auto type = QByteArrayView(reinterpret_cast<const char*>(header.data() + 4), 4);
            if (type == "IDAT" || type == "IEND")
                break;
            if (type == "eXIf") {
                if (length <= MOST_EXIF) {
                    const QByteArray data = file.read(length);
                    // A chunk cut off by the end of the file yields no EXIF rather than part of
                    // it.
                    if (data.size() == length)
                        exif = QByteArray("Exif\0\0", 6) + data;
                }
                break;
            }
            at += 8 + length + 4; // header, data, CRC
        }
        // libpng starts at the signature, so the position must be restored before open goes on.
        file.seek(start);
        return exif;
    }

    RowsOutcome PngRows::open(const RowLimits& limits)
    {
        if (limits.exif)
            m_layout.exif = pngExif(m_file);
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, fail, warn);
        if (m_png == nullptr)
            return RowsOutcome::Unreadable;
        m_info = png_create_info_struct(m_png);
        if (m_info == nullptr)
            return RowsOutcome::Unreadable;
        // From here on an error in libpng lands here again, with whatever was created left to the
        // destructor.
        if (setjmp(m_jump) != 0)
            return RowsOutcome::Unreadable;
        png_set_read_fn(m_png, this, readData);
        // Only the pixels, the palette, its transparency and the profile are wanted: libpng
        // would allocate whatever an eXIf chunk declares (pngExif reads it), and text chunks
        // are of no use here.
        static constexpr png_byte SKIPPED[] = "eXIf\0tEXt\0zTXt\0iTXt\0sPLT\0hIST\0pCAL\0sCAL\0tIME\0bKGD\0"
                                              "cHRM\0gAMA\0oFFs\0pHYs\0sBIT\0sRGB";
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
        // Each name takes five bytes, its four letters and a NUL; the literal's own terminator
        // completes the last one.
        png_set_keep_unknown_chunks(
            m_png, PNG_HANDLE_CHUNK_NEVER, SKIPPED, static_cast<int>(sizeof SKIPPED / 5));
        // Chunks libpng keeps (text, profiles) may not ask for more than the buffer.
        png_set_chunk_malloc_max(m_png, static_cast<png_alloc_size_t>(limits.bufferBytes));
        png_read_info(m_png, m_info);
        const png_uint_32 width = png_get_image_width(m_png, m_info);
        const png_uint_32 height = png_get_image_height(m_png, m_info);
        if (width == 0 || height == 0)
            return RowsOutcome::Unreadable;
        // Multiplied in 64 bits, and checked before any row buffer is allocated.
        if (std::int64_t { width } * height > limits.pixels)
            return RowsOutcome::TooLarge;
        const int type = png_get_color_type(m_png, m_info);
        const int depth = png_get_bit_depth(m_png, m_info);
        if (type == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(m_png);
        if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(m_png);
        const bool transparent = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
        if (transparent)
            png_set_tRNS_to_alpha(m_png);
        // PNG stores 16-bit samples high byte first; swapping here lets widen copy them as native
        // integers.
        if (depth == 16 && std::endian::native == std::endian::little)
            png_set_swap(m_png);
        const int passes = png_set_interlace_handling(m_png);
        // Has to follow all the transforms: the row size read below is that of the transformed
        // rows.
        png_read_update_info(m_png, m_info);

        m_depth = depth == 16 ? 16 : 8;
        m_layout.size = QSize(static_cast<int>(width), static_cast<int>(height));
        // A palette type has the colour bit set too, so it counts as RGB, which is what it was
        // expanded to.
        m_layout.colours = (type & PNG_COLOR_MASK_COLOR) != 0 ? RowColours::Rgb : RowColours::Grey;
        m_layout.alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || transparent;
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 profileLength = 0;
        if (png_get_iCCP(m_png, m_info, &name, &compression, &profile, &profileLength) != 0
            && profile != nullptr)
            m_layout.iccProfile
                = QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(profileLength));

        m_rowBytes = png_get_rowbytes(m_png, m_info);
        // widen and readRow8 take their copy sizes from the layout or the row size, so the two
        // must agree. 100 pixels of 16-bit RGBA need 100 × (4 × 16 / 8) = 800 bytes.
        if (m_rowBytes
            != static_cast<std::size_t>(width) * static_cast<std::size_t>(m_layout.channels() * m_depth / 8))
            return RowsOutcome::Unreadable;
        if (passes > 1) {
            // Adam7 spreads every row over seven passes: the picture is held whole, if it may be.
            if (static_cast<std::int64_t>(m_rowBytes) * height > limits.bufferBytes)
                return RowsOutcome::TooLarge;
            m_whole.resize(m_rowBytes * height);
            m_wholeRows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y)
                m_wholeRows[y] = m_whole.data() + m_rowBytes * y;
            png_read_image(m_png, m_wholeRows.data());
        } else {
            m_row.resize(m_rowBytes);
        }
        return RowsOutcome::Opened;
    }

    void PngRows::widen(const std::uint8_t* from, std::uint16_t* samples) const
    {
        const std::size_t count
            = static_cast<std::size_t>(m_layout.size.width()) * static_cast<std::size_t>(m_layout.channels());
        if (m_depth == 16) {
            for (std::size_t i = 0; i < count; ++i) {
                std::uint16_t value = 0;
                // The row is a plain byte buffer, so samples are copied out rather than read
                // through a cast pointer.
                std::memcpy(&value, from + 2 * i, 2);
                samples[i] = value;
            }
        } else {
            // 257 maps the full range exactly: 255 becomes 65535, 128 becomes 32896.
            for (std::size_t i = 0; i < count; ++i)
                samples[i] = static_cast<std::uint16_t>(from[i] * 257);
        }
    }

    const std::uint8_t* PngRows::nextRow()
    {
        if (m_next >= m_layout.size.height())
            return nullptr;
        // A filled m_whole marks an interlaced picture; its rows are already decoded, so libpng is
        // not called again.
        if (!m_whole.empty())
            return m_whole.data() + m_rowBytes * static_cast<std::size_t>(m_next++);
        // The jump set in open died when open returned, so it is set anew before each row is
        // decoded.
        if (setjmp(m_jump) != 0) {
            m_next = m_layout.size.height();
            return nullptr;
        }
        png_read_row(m_png, m_row.data(), nullptr);
        ++m_next;
        return m_row.data();
    }

    bool PngRows::readRow(std::uint16_t* samples)
    {
        const std::uint8_t* row = nextRow();
        if (row == nullptr)
            return false;
        widen(row, samples);
        return true;
    }

    bool PngRows::readRow8(std::uint8_t* samples)
    {
        // The base version calls readRow, which advances the row counter, so nextRow must not have
        // been called before this.
        if (m_depth != 8)
            return PictureRows::readRow8(samples);
        const std::uint8_t* row = nextRow();
        if (row == nullptr)
            return false;
        // At 8 bits a sample is one byte, so the row size is also the sample count.
        std::memcpy(samples, row, m_rowBytes);
        return true;
    }

} // namespace

OpenedRows openPngRows(QIODevice& file, const RowLimits& limits)
{
    auto rows = std::make_unique<PngRows>(file);
    const RowsOutcome outcome = rows->open(limits);
    // Dropping the reader here frees its libpng structs; the caller gets just the outcome.
    if (outcome != RowsOutcome::Opened)
        return { nullptr, outcome };
    return { std::move(rows), outcome };
}

} // namespace cmcheck
