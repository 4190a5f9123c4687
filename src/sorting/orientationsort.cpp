/*
 * Splits the picture list into three lists in one pass, first setting aside rows without usable
 * pixel sizes, then letting orientationOf choose the list for each remaining one.
 */
#include "orientationsort.h"

#include "catalogue/picturelistmodel.h"
#include "measure/numbertext.h"

namespace cmcheck {

const std::vector<SortedRow>& OrientationSort::rows(Orientation orientation) const
{
    switch (orientation) {
    case Orientation::Landscape:
        return landscape;
    case Orientation::Portrait:
        return portrait;
    case Orientation::Square:
        break;
    }
    return square;
}

namespace {

    bool isPixelCount(const QString& cell) { return !cell.isEmpty() && textToNumber(cell) > 0; }

} // namespace

OrientationSort sortByOrientation(const PictureListModel& pictures)
{
    OrientationSort sorted;
    const int count = pictures.rowCount();
    for (int row = 0; row < count; ++row) {
        const PictureRow& picture = pictures.row(row);
        const QString& width = picture.cell(PictureColumn::WIDTH_PX);
        const QString& height = picture.cell(PictureColumn::HEIGHT_PX);
        // One bad side is enough to leave a row out: 800 by 0 would otherwise differ by 800 and
        // land in landscape.
        if (!isPixelCount(width) || !isPixelCount(height)) {
            ++sorted.notPictures;
            continue;
        }
        const Orientation orientation = orientationOf(width, height);
        // sorted is not const, so this picks the overload whose list can be appended to.
        sorted.rows(orientation)
            .push_back({ picture.cell(PictureColumn::NAME), picture.cell(PictureColumn::PATH) });
    }
    return sorted;
}

} // namespace cmcheck
