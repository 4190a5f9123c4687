#pragma once

#include "printgeometry.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

namespace cmcheck {

// How one picture becomes its print file.
struct PrintRender {
    QSize target; // the print's pixels, lying as the upright picture lies (printPixels)
    PrintFit fit = PrintFit::Crop;
    CropPosition position; // where a crop lies
    int ppi = 300;
    int quality = 95; // JPEG quality, 1 to 100
};

// Asked between rows: true when the file is no longer wanted.
using RenderCancelled = std::function<bool()>;

// What became of one render: an empty reason when the file was written.
struct RenderOutcome {
    QString reason;
    bool cancelled = false;
    [[nodiscard]] bool ok() const { return reason.isEmpty() && !cancelled; }
};

// The sRGB profile every converted print file carries, made once: LittleCMS's sRGB saved as ICC
// version 2, which older lab software reads too, dated alike in every run.
[[nodiscard]] const QByteArray& srgbPrintProfile();

// A print file's EXIF block (APP1, from "Exif"): its resolution the ppi, with the date and
// camera fields of the source's block kept (none when source is empty), no orientation, no
// thumbnail.
[[nodiscard]] QByteArray printExif(const QByteArray& source, int ppi);

// Whether bytes start as a JPEG does.
[[nodiscard]] bool isJpeg(const QByteArray& bytes);

// The part of the upright picture of a JPEG that a render prints: the print frame's source, its
// edges moved onto the grid of the decoded planes (by less than the DCT's shrink, or than the
// pixels one sample of colour covers where colour is stored at lower resolution). Empty when the
// header cannot be read.
[[nodiscard]] QRect printedRect(const QByteArray& jpeg, int orientation, const PrintRender& render);

// Decodes the JPEG of bytes (shrunk in the DCT by 8, 4 or 2 where the kept part still covers
// twice the target, only the rows and columns the print keeps), turns it upright by its EXIF orientation (1
// to 8, as the probe read it), converts it to sRGB from its embedded ICC profile (RGB, CMYK or grey; without
// a profile RGB is taken as sRGB), resamples it to exactly the target with a Lanczos filter, and writes a
// baseline JPEG to output: its JFIF and EXIF resolution the ppi, the source's EXIF date and camera fields
// kept, no orientation and no thumbnail, tagged with an sRGB profile. A YCbCr picture is resampled in its
// luma and colour planes as decoded: one in sRGB (no profile, or one with sRGB's colours) is written as
// those planes, one with another RGB profile is converted to sRGB after resampling. Overwrites
// output (a temporary of the caller's). Safe to call from several threads at once.
[[nodiscard]] RenderOutcome renderPrint(const QByteArray& bytes, int orientation, const QString& output,
    const PrintRender& render, const RenderCancelled& cancelled = {});

} // namespace cmcheck
