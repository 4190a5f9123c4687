/*
 * Ties libjpeg to a print: errors become a long jump, the encoder is started with its markers, and
 * the finished bytes go to a file. catchPrintJpegErrors comes first, and setjmp must have run on
 * the jump buffer before a libjpeg call can fail. startPrintJpeg leaves the encoder waiting for
 * its first row.
 */
#include "printjpeg.h"

#include "printingmessages.h"

#include <QFile>

#include <algorithm>
#include <csetjmp>

namespace cmcheck {

namespace {

    [[noreturn]] void jumpOut(j_common_ptr cinfo)
    {
        auto* errors = reinterpret_cast<PrintJpegErrors*>(cinfo->err);
        (*cinfo->err->format_message)(cinfo, errors->message.data());
        // libjpeg does not expect error_exit to return. The message has to be formatted before the
        // jump, while the failing call's parameters are at hand.
        std::longjmp(errors->jump, 1);
    }

    void silence(j_common_ptr) { }

} // namespace

void catchPrintJpegErrors(jpeg_error_mgr*& err, PrintJpegErrors& errors)
{
    // jpeg_std_error fills in all the handlers, so the two replacements must follow it.
    err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOut;
    errors.manager.output_message = silence;
}

void startPrintJpeg(jpeg_compress_struct& cinfo, const PrintRender& render, J_COLOR_SPACE colours,
    int components, const QByteArray& exif)
{
    cinfo.image_width = static_cast<JDIMENSION>(render.target.width());
    cinfo.image_height = static_cast<JDIMENSION>(render.target.height());
    cinfo.input_components = components;
    cinfo.in_color_space = colours;
    // The defaults depend on the colour space set above and overwrite quality and sampling, so
    // those are set only afterwards.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(render.quality, 1, 100), TRUE);
    // At high quality the colours keep their full resolution, as a lab expects.
    constexpr int FULL_CHROMA_QUALITY = 90;
    // 1 × 1 for the first component matches the default of the others, so no plane is stored
    // smaller than another.
    if (render.quality >= FULL_CHROMA_QUALITY)
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    cinfo.write_JFIF_header = TRUE;
    // Unit 1 means dots per inch; the density fields have 16 bits, hence the upper bound.
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(std::clamp(render.ppi, 1, 65535));
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers are allowed only between jpeg_start_compress and the first row.
    if (!exif.isEmpty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
            static_cast<unsigned>(exif.size()));
    if (const QByteArray& profile = srgbPrintProfile(); !profile.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(profile.constData()),
            static_cast<unsigned>(profile.size()));
}

QString writePrintFile(const QString& output, const unsigned char* bytes, unsigned long size)
{
    QFile file(output);
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(size))
            != static_cast<qint64>(size)
        || !file.flush())
        return PrintingMessage::notWritten(file.errorString());
    return {};
}

} // namespace cmcheck
