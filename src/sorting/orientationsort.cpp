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
        SortedRow sortedRow { picture.cell(PictureColumn::NAME), picture.cell(PictureColumn::PATH) };
        switch (
            orientationOf(picture.cell(PictureColumn::WIDTH_PX), picture.cell(PictureColumn::HEIGHT_PX))) {
        case Orientation::Landscape:
            sorted.landscape.push_back(std::move(sortedRow));
            break;
        case Orientation::Portrait:
            sorted.portrait.push_back(std::move(sortedRow));
            break;
        case Orientation::Square:
            sorted.square.push_back(std::move(sortedRow));
            break;
        }
    }
    return sorted;
}

} // namespace cmcheck
