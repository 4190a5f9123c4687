#pragma once

#include "picturedecoder.h"

#include <QByteArray>
#include <QIODevice>

namespace cmcheck {

class DecodeBudget;
class PictureRows;

// The decoders of the formats Qt does not read, or reads without scaling. Each gets the
// open file, the decode's budget (which it refuses when the picture is beyond it) and the bound the result
// must fit, in the picture's stored orientation, and returns the picture as stored, not yet fitted exactly
// (at most twice the bound on a side) nor turned; a null image when it cannot.

// libjpeg-turbo, scaled in the DCT by 1/8 to 8/8 to the smallest size covering the bound, then
// shrunk to fit it exactly as the rows arrive.
[[nodiscard]] QImage decodeJpeg(QIODevice& file, QSize bound, DecodeBudget& budget);

// A picture read a row at a time (PNG, TIFF: pixels/picturerows.h), each row shrunk into the
// result as it arrives, so the picture is never held whole; fitted exactly to the bound.
[[nodiscard]] QImage decodeRows(PictureRows& rows, QSize bound, DecodeBudget& budget);

// The first EXIF block (APP1 "Exif\0\0") among the segments before the frame header, read
// from the file's start, a segment at a time; empty when there is none before the frame.
[[nodiscard]] QByteArray jpegExifBlock(QIODevice& file);

// The composite image of a Photoshop document (PSD or PSB), 8 or 16 bits, gray, RGB or CMYK,
// raw or PackBits; rows and columns are skipped to come near the bound.
[[nodiscard]] QImage decodePsd(QIODevice& file, QSize bound, DecodeBudget& budget);

// HEIF through libheif, loaded when first needed, for a file whose header our own reader
// found sound and within the budget (libheif aborts on some hostile files); already turned by
// the file's own irot and imir. Null when libheif or its decoder is missing.
[[nodiscard]] QImage decodeHeif(QIODevice& file, DecodeBudget& budget);

} // namespace cmcheck
