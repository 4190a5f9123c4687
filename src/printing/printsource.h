#pragma once

#include "printrender.h"

#include <QByteArray>
#include <QString>

namespace cmcheck {

// Whether bytes start as a picture renderPrintFromRows takes: PNG or TIFF.
[[nodiscard]] bool hasPrintRows(const QByteArray& bytes);

// renderPrint for a PNG or TIFF: its rows read one at a time (pixels/picturerows.h), only the
// rows and columns the print keeps, converted to sRGB from the embedded ICC profile (RGB, CMYK or
// grey; without one RGB is taken as sRGB, CMYK as its plain complement) with any alpha laid on
// white, handed to the Lanczos filter a band at a time, turned upright by orientation (EXIF for
// PNG, the Orientation tag for TIFF, as the probe read it) and written as renderPrint writes a
// print: a baseline JPEG of exactly the target's pixels with its JFIF resolution the ppi.
[[nodiscard]] RenderOutcome renderPrintFromRows(const QByteArray& bytes, int orientation,
    const QString& output, const PrintRender& render, const RenderCancelled& cancelled = {});

} // namespace cmcheck
