#pragma once

#include "pixels/wholepicture.h"
#include "printrender.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace cmcheck {

// The decoder of the formats that are read whole (WebP, HEIF, BMP, GIF, PSD), which needs Qt
// GUI: a program that has it installs the preview's (decodePrintPicture: the window and
// cmcheck-quote do); without one those formats make no print file.
void installWholePictureDecoder(WholePictureDecoder decoder);

// Whether bytes start as a picture renderPrintFromRows takes: PNG or TIFF, or any other when a
// whole-picture decoder is installed (which then says whether it can decode it).
[[nodiscard]] bool hasPrintRows(const QByteArray& bytes);

// renderPrint for a PNG or TIFF: its rows read one at a time (pixels/picturerows.h), only the
// rows and columns the print keeps, converted to sRGB from the embedded ICC profile (RGB, CMYK or
// grey; without one RGB is taken as sRGB, CMYK as its plain complement) with any alpha laid on
// white, handed to the Lanczos filter a band at a time, turned upright by orientation (EXIF for
// PNG, the Orientation tag for TIFF, as the probe read it) and written as renderPrint writes a
// print: a baseline JPEG of exactly the target's pixels with its JFIF resolution the ppi, and
// an EXIF block with the ppi and the date and camera fields of the source's (a TIFF's tags, a
// PNG's eXIf chunk), no orientation. Any
// other format goes through the installed whole-picture decoder, already upright.
[[nodiscard]] RenderOutcome renderPrintFromRows(const QByteArray& bytes, int orientation,
    const QString& output, const PrintRender& render, const RenderCancelled& cancelled = {});

} // namespace cmcheck
