#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace cmcheck {

// The pixels a print of widthCm × heightCm takes at ppi: round(cm × ppi ÷ 2.54) per side, exact
// halves up, computed on the centimetres as their shortest decimal text reads (15.2, not the
// single-precision 15.1999998). Turned to lie as a picture of pictureSize lies (a square picture
// takes the size as given). Empty when a side is not positive.
[[nodiscard]] QSize printPixels(float widthCm, float heightCm, int ppi, QSize pictureSize);

// The pixels of one side: round(cm × ppi ÷ 2.54), exact halves up; 0 when not positive.
[[nodiscard]] std::int64_t printPixelsOfSide(float cm, int ppi);

// How a picture fills its print: cut to the size's proportions, or whole on white.
enum class PrintFit { Crop, Pad };

// Where a crop lies on the picture: a normalised position of its top left corner in the room the
// picture leaves around it, 0 at the left or top edge, 1 at the right or bottom; 0.5, 0.5
// centres it. Positions outside [0, 1] are clamped, so a moved crop never leaves the picture.
struct CropPosition {
    double x = 0.5;
    double y = 0.5;
};

// The part of an upright picture a print keeps, and where it goes on the print, in pixels.
// Crop: source is the largest rectangle of the target's proportions inside the picture, placed
// at position; placed is the whole target. Pad: source is the whole picture, placed is it scaled
// to fit the target, centred (the rest stays white). Both empty when a size is not positive.
struct PrintFrame {
    QRect source;
    QRect placed;
};
[[nodiscard]] PrintFrame printFrame(QSize picture, QSize target, PrintFit fit, CropPosition position = {});

// EXIF orientations (1 to 8) between a picture as stored and as shown: the rectangle of the
// stored picture (of storedSize) that an upright rectangle covers, and the size a stored size
// takes when shown.
[[nodiscard]] QRect storedRect(QRect upright, QSize storedSize, int orientation);
[[nodiscard]] QSize uprightSize(QSize storedSize, int orientation);
// The upright rectangle a stored rectangle shows (the inverse of storedRect).
[[nodiscard]] QRect uprightRect(QRect stored, QSize storedSize, int orientation);
// The stored pixel an upright pixel of a picture of storedSize shows.
[[nodiscard]] QPoint storedPixel(QPoint upright, QSize storedSize, int orientation);

// How far a JPEG is shrunk in its DCT to decode a kept part of kept pixels for a print of need
// pixels (both as stored): the largest of 8, 4, 2 and 1 that still leaves the part at least twice
// as large as need, so that the Lanczos filter does the rest. Whole ratios only, so that the
// part's edges fall on decoded pixels.
[[nodiscard]] int decodeShrink(QSize kept, QSize need);

// The kept part moved onto the grid of a decode shrunk by shrink: its corner down to a multiple
// of shrink, its sides rounded to multiples of it (at least one), inside the whole pixels of
// the shrunk picture of storedSize. Moves an edge by less than shrink pixels.
[[nodiscard]] QRect shrinkAligned(QRect kept, int shrink, QSize storedSize);
// The same on a grid of cells of grid pixels across and down (the shrink times the decoded
// pixels one sample of a colour plane covers): its edges move by less than a cell.
[[nodiscard]] QRect gridAligned(QRect kept, QSize grid, QSize storedSize);

} // namespace cmcheck
