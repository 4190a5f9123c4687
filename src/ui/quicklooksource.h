#pragma once

#include "quicklookwindow.h"

namespace cmcheck {

class PictureListModel;
class PictureViewModel;
class SizeListModel;
class SortedListModel;

// The rows the quick look steps through, as the list they come from shows them. A name that
// repeats in the picture list is shown as its path relative to the folder listed. The models
// must outlive the rows.

// The picture list's rows, through its view (filter and sorting).
[[nodiscard]] QuickLookRows pictureListRows(
    const PictureListModel& pictures, const PictureViewModel& view, const SizeListModel& sizes);

// A sorted list's rows: a sorted row holds a name and a path, and the picture list tells the
// rest while it has a picture of that path.
[[nodiscard]] QuickLookRows sortedListRows(
    const SortedListModel& sorted, const PictureListModel& pictures, const SizeListModel& sizes);

} // namespace cmcheck
