#pragma once

#include "orientation.h"
#include "sortedrow.h"

#include <vector>

namespace cmcheck {

class PictureListModel;

// The pictures of one sorting, by orientation, each list in the order of the picture list.
struct OrientationSort {
    std::vector<SortedRow> landscape;
    std::vector<SortedRow> portrait;
    std::vector<SortedRow> square;

    [[nodiscard]] const std::vector<SortedRow>& rows(Orientation orientation) const;
};

// Sorts every picture by its pixel width and height (columns 1 and 2), keeping its name and
// path (columns 0 and 9). The picture list is not changed.
[[nodiscard]] OrientationSort sortByOrientation(const PictureListModel& pictures);

} // namespace cmcheck
