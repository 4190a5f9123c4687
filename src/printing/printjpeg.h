#pragma once

#include "printrender.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <lcms2.h>

namespace cmcheck {

// libjpeg's errors for a print's decode or encode: the message kept, then a jump back to where
// the work began (setjmp on jump). Kept outside the frame that libjpeg may jump back to.
struct PrintJpegErrors {
    jpeg_error_mgr manager; // first, so libjpeg's pointer leads back here
    std::jmp_buf jump;
    std::array<char, JMSG_LENGTH_MAX> message;
};

// Points err (a decoder's or encoder's) at errors: an error jumps out with its message, a
// warning is not shown.
void catchPrintJpegErrors(jpeg_error_mgr*& err, PrintJpegErrors& errors);

// Sets a print's encoder up and starts it: render's pixels and quality (the colours at full
// resolution from 90 up), components of colours, the JFIF resolution the ppi; then writes the
// EXIF block exif (none when empty) and the embedded sRGB profile.
void startPrintJpeg(jpeg_compress_struct& cinfo, const PrintRender& render, J_COLOR_SPACE colours,
    int components, const QByteArray& exif);

// Writes a print's encoded bytes to output (a temporary of the caller's, overwritten); the
// reason when it cannot.
[[nodiscard]] QString writePrintFile(const QString& output, const unsigned char* bytes, unsigned long size);

// A LittleCMS profile and transform, let go with their holders.
struct LcmsProfile {
    cmsHPROFILE handle = nullptr;
    LcmsProfile() = default;
    LcmsProfile(const LcmsProfile&) = delete;
    LcmsProfile& operator=(const LcmsProfile&) = delete;
    ~LcmsProfile()
    {
        if (handle != nullptr)
            cmsCloseProfile(handle);
    }
};

struct LcmsTransform {
    cmsHTRANSFORM handle = nullptr;
    LcmsTransform() = default;
    LcmsTransform(const LcmsTransform&) = delete;
    LcmsTransform& operator=(const LcmsTransform&) = delete;
    ~LcmsTransform()
    {
        if (handle != nullptr)
            cmsDeleteTransform(handle);
    }
};

} // namespace cmcheck
