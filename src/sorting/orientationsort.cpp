#include "orientationsort.h"

#include "catalogue/picturelistmodel.h"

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

OrientationSort sortByOrientation(const PictureListModel& pictures)
{
    OrientationSort sorted;
    const int count = pictures.rowCount();
    for (int row = 0; row < count; ++row) {
        const PictureRow& picture = pictures.row(row);
        const Orientation orientation
            = orientationOf(picture.cell(PictureColumn::WIDTH_PX), picture.cell(PictureColumn::HEIGHT_PX));
        sorted.rows(orientation)
            .push_back({ picture.cell(PictureColumn::NAME), picture.cell(PictureColumn::PATH) });
    }
    return sorted;
}

} // namespace cmcheck
