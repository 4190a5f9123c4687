#pragma once

#include <QString>

namespace cmcheck {

class PictureListModel;
class SizeListModel;

// The total of the ticked pictures, held at single precision as the window keeps it, and its
// text for the total box.
struct CostResult {
    float total = 0.0F;
    QString totalText;
};

// Prices every picture, ticked or not, into column 11: a picture whose column 10 names a size
// gets that size's price text as it stands (the last size of that name wins); a picture
// without a standard size gets its area price, width cm × height cm × price per square metre
// × 0.0001, unrounded; any other picture keeps its column 11. Then sums column 11 times the
// number of prints (column 16; an empty cell or one that is no whole number 1–9999 counts one)
// of the ticked pictures, rounding every partial sum to single precision, so that with one
// print of each the total is the plain sum of their costs.
[[nodiscard]] CostResult priceSelected(
    PictureListModel& pictures, const SizeListModel& sizes, const QString& pricePerSquareMetre);

} // namespace cmcheck
