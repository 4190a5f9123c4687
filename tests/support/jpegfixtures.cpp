#include "jpegfixtures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace cmcheck::test {

namespace {

    struct ErrorJump {
        // The cast in jumpOnError from the manager's address to the whole struct is valid only
        // while this stays the first member.
        jpeg_error_mgr manager; // first, so the library's pointer leads back here
        std::jmp_buf jump;
    };

    // libjpeg requires error_exit not to return, and its default ends the process; the jump lands
    // in the setjmp branch of encode.
    [[noreturn]] void jumpOnError(j_common_ptr cinfo)
    {
        std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
    }

    void ignoreMessage(j_common_ptr) { }

    int componentCount(JpegColours colours)
    {
        return colours == JpegColours::Gray ? 1 : colours == JpegColours::YCbCr ? 3 : 4;
    }

    // Pixels of either a smooth gradient or noise from a fixed-seed generator.
    std::vector<JSAMPLE> pixels(const JpegFixture& fixture)
    {
        const auto count = static_cast<std::size_t>(fixture.width) * static_cast<std::size_t>(fixture.height)
            * static_cast<std::size_t>(componentCount(fixture.colours));
        std::vector<JSAMPLE> samples(count);
        std::uint32_t state = 12345;
        for (std::size_t i = 0; i < count; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run and
            // platform.
            state = state * 1664525U + 1013904223U;
            // Noise takes the top byte because the low bits of such a generator repeat quickly.
            // The gradient runs on across rows: with 120 samples a row, rows start at 0, 120, 240
            // and then 109 (360 % 251).
            samples[i] = static_cast<JSAMPLE>(fixture.noise ? state >> 24 : i % 251);
        }
        return samples;
    }

    // Runs the encoder; no object with a destructor lives in this frame, as the error path
    // leaves it by longjmp.
    bool encode(const JpegFixture& fixture, JSAMPLE* samples, unsigned char** out, unsigned long* outSize)
    {
        jpeg_compress_struct cinfo {};
        ErrorJump error {};
        cinfo.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = jumpOnError;
        error.manager.output_message = ignoreMessage;
        // Must be set before the first library call that can fail, as jumpOnError would otherwise
        // use an unfilled jump buffer.
        if (setjmp(error.jump) != 0) {
            jpeg_destroy_compress(&cinfo);
            return false;
        }
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, out, outSize);
        cinfo.image_width = static_cast<JDIMENSION>(fixture.width);
        cinfo.image_height = static_cast<JDIMENSION>(fixture.height);
        cinfo.input_components = componentCount(fixture.colours);
        // jpeg_set_defaults derives the stored colour space from this, so it has to come first:
        // RGB input is stored as YCbCr, while CMYK stays CMYK unless YCCK is asked for below.
        cinfo.in_color_space = fixture.colours == JpegColours::Gray ? JCS_GRAYSCALE
            : fixture.colours == JpegColours::YCbCr                 ? JCS_RGB
                                                                    : JCS_CMYK;
        jpeg_set_defaults(&cinfo);
        if (fixture.colours == JpegColours::Ycck)
            jpeg_set_colorspace(&cinfo, JCS_YCCK);
        jpeg_set_quality(&cinfo, 90, TRUE);
        if (fixture.progressive)
            jpeg_simple_progression(&cinfo);
        // Set after the defaults and colour space calls, which write their own values to these
        // fields.
        cinfo.write_JFIF_header = fixture.jfif ? TRUE : FALSE;
        cinfo.density_unit = fixture.jfifUnit;
        cinfo.X_density = fixture.xDensity;
        cinfo.Y_density = fixture.yDensity;
        jpeg_start_compress(&cinfo, TRUE);
        // Markers are accepted only between jpeg_start_compress and the first scanline; the JFIF
        // header, if enabled, is already out, so these segments follow it.
        for (const JpegSegment& segment : fixture.segments) {
            jpeg_write_marker(&cinfo, segment.marker,
                reinterpret_cast<const JOCTET*>(segment.payload.constData()),
                static_cast<unsigned int>(segment.payload.size()));
        }
        const auto stride
            = static_cast<std::size_t>(fixture.width) * static_cast<std::size_t>(cinfo.input_components);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = samples + stride * cinfo.next_scanline;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        return true;
    }

} // namespace

JpegSegment exifSegment(const ExifFields& fields)
{
    // Works on a copy, so the caller's fields keep their own prefix setting.
    ExifFields prefixed = fields;
    prefixed.withPrefix = true;
    return { JPEG_APP0 + 1, exifBlock(prefixed) };
}

QByteArray writeJpeg(const JpegFixture& fixture)
{
    std::vector<JSAMPLE> samples = pixels(fixture);
    // Starting from null makes libjpeg allocate the output with malloc; the bytes are copied into
    // the QByteArray before it is freed.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool written = encode(fixture, samples.data(), &out, &outSize);
    QByteArray bytes;
    if (written)
        bytes = QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    std::free(out);
    if (!written)
        throw std::runtime_error("libjpeg could not write the fixture");
    return bytes;
}

QByteArray progressiveJpegClaiming(int width, int height)
{
    JpegFixture fixture;
    fixture.width = 8;
    fixture.height = 8;
    fixture.colours = JpegColours::Gray;
    fixture.jfif = false;
    fixture.progressive = true;
    QByteArray bytes = writeJpeg(fixture);
    const qsizetype sof = bytes.indexOf("\xFF\xC2");
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

} // namespace cmcheck::test
