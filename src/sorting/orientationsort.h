#pragma once

#include "orientation.h"
#include "sortedrow.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace cmcheck {

class PictureListModel;

// The pictures of one sorting, by orientation, each list in the order of the picture list.
struct OrientationSort {
    std::vector<SortedRow> landscape;
    std::vector<SortedRow> portrait;
    std::vector<SortedRow> square;
    // Rows left out of every list: their pixel width or height is empty or not above 0.
    qsizetype notPictures = 0;

    [[nodiscard]] const std::vector<SortedRow>& rows(Orientation orientation) const;
    [[nodiscard]] std::vector<SortedRow>& rows(Orientation orientation)
    {
        return const_cast<std::vector<SortedRow>&>(std::as_const(*this).rows(orientation));
    }
};

// Sorts every picture by its pixel width and height (columns 1 and 2), keeping its name and
// path (columns 0 and 9). A row whose width or height is empty or not above 0 is no readable
// picture: it goes into no list (it would read as 0 × 0, square) and is only counted. The
// picture list is not changed.
[[nodiscard]] OrientationSort sortByOrientation(const PictureListModel& pictures);

} // namespace cmcheck
