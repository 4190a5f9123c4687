/*
 * Works out in whole pixels how large a print is, which part of a picture it keeps and where that
 * part lies in the stored file. printPixels gives the target, printFrame fits the upright picture
 * to it, storedRect carries the kept part over to stored coordinates, and decodeShrink and
 * gridAligned suit it to a shrunken decode. The functions keep no state; each result can be handed
 * to the next. Sides are multiplied in 64 bits, so proportions are compared without overflow.
 */
#include "printgeometry.h"

#include "measure/numbertext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cmcheck {

namespace {

    // Centimetres are read in millionths; 2.54 cm per inch is then 2 540 000 of them.
    constexpr std::int64_t MICRO = 1000000;
    constexpr std::int64_t MICRO_PER_INCH = 2540000;

    // A DCT-shrunk decode is a blockwise low-pass, visibly unlike a Lanczos filter on detail
    // (SSIM about 0.988 against a full decode's 0.999, bench/print.sh): it is taken only where
    // the Lanczos filter still shrinks the result by at least this much.
    constexpr int DECODE_MARGIN = 2;

    // These four swap width and height; any other value, also one outside 1 to 8, leaves the sides
    // as they are.
    bool isTurned(int orientation) { return orientation >= 5 && orientation <= 8; }

    // a × b ÷ c rounded to the nearest integer, for positive values that fit.
    int roundedScale(int a, int b, int c)
    {
        // Both terms are doubled so that half of an odd c is not lost. 5 × 1 ÷ 2 gives (10 + 2) ÷
        // 4 = 3, so 2.5 goes up.
        const auto product = static_cast<std::int64_t>(a) * b;
        return static_cast<int>((2 * product + c) / (2 * static_cast<std::int64_t>(c)));
    }

} // namespace

std::int64_t printPixelsOfSide(float cm, int ppi)
{
    // Written as a negation so that a NaN is turned away too.
    if (!(cm > 0) || ppi <= 0)
        return 0;
    const double decimal = textToNumber(numberToText(cm));
    const auto micro = static_cast<std::int64_t>(std::llround(decimal * static_cast<double>(MICRO)));
    // For 15.2 cm at 300 ppi this is (9 120 000 000 + 2 540 000) ÷ 5 080 000, cut to 1795; 10.2 cm
    // gives 1205.
    return (2 * micro * ppi + MICRO_PER_INCH) / (2 * MICRO_PER_INCH);
}

QSize printPixels(float widthCm, float heightCm, int ppi, QSize pictureSize)
{
    const std::int64_t width = printPixelsOfSide(widthCm, ppi);
    const std::int64_t height = printPixelsOfSide(heightCm, ppi);
    // A side above 1 048 576 pixels gives an empty size, which also keeps the narrowing to int
    // below in range.
    constexpr std::int64_t LARGEST = 1 << 20;
    if (width <= 0 || height <= 0 || width > LARGEST || height > LARGEST)
        return {};
    QSize size(static_cast<int>(width), static_cast<int>(height));
    const bool pictureWide = pictureSize.width() > pictureSize.height();
    const bool pictureTall = pictureSize.width() < pictureSize.height();
    // Only opposite directions turn the size: for a 3000 × 4000 picture 1795 × 1205 becomes 1205 ×
    // 1795. A square size has nothing to turn.
    if ((pictureWide && size.width() < size.height()) || (pictureTall && size.width() > size.height()))
        size.transpose();
    return size;
}

PrintFrame printFrame(QSize picture, QSize target, PrintFit fit, CropPosition position)
{
    if (picture.isEmpty() || target.isEmpty())
        return {};
    const int pw = picture.width();
    const int ph = picture.height();
    const int tw = target.width();
    const int th = target.height();
    // Cross products compare the proportions without rounding.
    const bool pictureWider = static_cast<std::int64_t>(pw) * th > static_cast<std::int64_t>(ph) * tw;
    if (fit == PrintFit::Pad) {
        // The side that is relatively longer fills the target and the other follows. A 4000 × 3000
        // picture on 1800 × 1200 becomes 1600 × 1200, placed 100 pixels from the left.
        QSize scaled
            = pictureWider ? QSize(tw, roundedScale(ph, tw, pw)) : QSize(roundedScale(pw, th, ph), th);
        // An extremely narrow picture could round to a side of 0, so each side is held between 1
        // and the target's.
        scaled = scaled.expandedTo(QSize(1, 1)).boundedTo(target);
        const QPoint at((tw - scaled.width()) / 2, (th - scaled.height()) / 2);
        return { QRect(QPoint(0, 0), picture), QRect(at, scaled) };
    }
    // One side is kept whole and the other cut. 4000 × 3000 for a target of 1800 × 1200 keeps 4000
    // × 2667, and the 333 rows left over are the room the position divides; 0.5 puts the top at
    // 167.
    QSize kept = pictureWider ? QSize(roundedScale(ph, tw, th), ph) : QSize(pw, roundedScale(pw, th, tw));
    kept = kept.expandedTo(QSize(1, 1)).boundedTo(picture);
    // clamp would let a NaN through to lround, so a position that is not finite becomes the
    // centre.
    const double x = std::clamp(std::isfinite(position.x) ? position.x : 0.5, 0.0, 1.0);
    const double y = std::clamp(std::isfinite(position.y) ? position.y : 0.5, 0.0, 1.0);
    const QPoint at(static_cast<int>(std::lround((pw - kept.width()) * x)),
        static_cast<int>(std::lround((ph - kept.height()) * y)));
    return { QRect(at, kept), QRect(QPoint(0, 0), target) };
}

QSize uprightSize(QSize storedSize, int orientation)
{
    return isTurned(orientation) ? storedSize.transposed() : storedSize;
}

QRect storedRect(QRect upright, QSize storedSize, int orientation)
{
    const int ws = storedSize.width();
    const int hs = storedSize.height();
    // The edges of the rectangle, as continuous coordinates.
    const int u0 = upright.left();
    const int v0 = upright.top();
    const int u1 = u0 + upright.width();
    const int v1 = v0 + upright.height();
    // Maps edges and not pixels, so a mirrored side is ws - u without the 1 that storedPixel takes
    // off. With orientation 6 and 4000 × 3000 stored, the upright left strip 100 wide and 4000
    // high becomes the bottom 100 rows: corners (0, 3000) and (4000, 2900).
    auto corner = [&](int u, int v) -> QPoint {
        switch (orientation) {
        case 2:
            return { ws - u, v };
        case 3:
            return { ws - u, hs - v };
        case 4:
            return { u, hs - v };
        case 5:
            return { v, u };
        case 6:
            return { v, hs - u };
        case 7:
            return { ws - v, hs - u };
        case 8:
            return { ws - v, u };
        default:
            return { u, v };
        }
    };
    // A mirror or turn changes which corner is the top left, so the two are put in order again.
    const QPoint a = corner(u0, v0);
    const QPoint b = corner(u1, v1);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

QRect uprightRect(QRect stored, QSize storedSize, int orientation)
{
    // Orientations 6 and 8 undo each other; every other one undoes itself.
    const int inverse = orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
    // The parts are swapped: the upright picture stands as the stored one, so its size is what the
    // inverse needs.
    return storedRect(stored, uprightSize(storedSize, orientation), inverse);
}

int decodeShrink(QSize kept, QSize need)
{
    // Tried from the largest down, and both sides must pass. 8000 × 6000 kept for 1600 × 1200
    // needs 3200 × 2400 after the shrink: 8 and 4 leave too little, 2 leaves 4000 × 3000.
    for (const int shrink : { 8, 4, 2 }) {
        if (kept.width() / shrink >= DECODE_MARGIN * need.width()
            && kept.height() / shrink >= DECODE_MARGIN * need.height())
            return shrink;
    }
    return 1;
}

QRect shrinkAligned(QRect kept, int shrink, QSize storedSize)
{
    return gridAligned(kept, QSize(shrink, shrink), storedSize);
}

QRect gridAligned(QRect kept, QSize grid, QSize storedSize)
{
    const auto aligned = [](int start, int length, int whole, int cell) {
        const int limit = std::max(1, whole / cell); // whole cells of the side
        // first is held inside the grid before count is bounded, so at least one cell remains.
        // Start 13, length 30 on a side of 100 with cells of 8 gives cell 1 and 4 cells, that is 8
        // and 32; the part cell at the end is not used.
        const int first = std::clamp(start / cell, 0, limit - 1);
        const int count = std::clamp((2 * length + cell) / (2 * cell), 1, limit - first);
        return std::pair { first * cell, count * cell };
    };
    const auto [x, width] = aligned(kept.left(), kept.width(), storedSize.width(), std::max(1, grid.width()));
    const auto [y, height]
        = aligned(kept.top(), kept.height(), storedSize.height(), std::max(1, grid.height()));
    return { x, y, width, height };
}

// Maps pixel indexes, so a mirrored side counts from its last pixel: with 4000 stored columns,
// orientation 2 sends 0 to 3999.
QPoint storedPixel(QPoint upright, QSize storedSize, int orientation)
{
    const int ws = storedSize.width();
    const int hs = storedSize.height();
    const int u = upright.x();
    const int v = upright.y();
    switch (orientation) {
    case 2:
        return { ws - 1 - u, v };
    case 3:
        return { ws - 1 - u, hs - 1 - v };
    case 4:
        return { u, hs - 1 - v };
    case 5:
        return { v, u };
    case 6:
        return { v, hs - 1 - u };
    case 7:
        return { ws - 1 - v, hs - 1 - u };
    case 8:
        return { ws - 1 - v, u };
    default:
        return { u, v };
    }
}

} // namespace cmcheck
