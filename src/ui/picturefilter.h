#pragma once

#include <QString>

#include <array>

namespace cmcheck {

class PictureListModel;
class PictureRow;

// The choices of the filter "筛选" over the picture list, in the order it offers them.
enum class PictureFilter { All, NoSize, Low, NeedsCrop, Landscape, Portrait, Square, Unreadable };

inline constexpr std::array<PictureFilter, 8> PICTURE_FILTERS { PictureFilter::All, PictureFilter::NoSize,
    PictureFilter::Low, PictureFilter::NeedsCrop, PictureFilter::Landscape, PictureFilter::Portrait,
    PictureFilter::Square, PictureFilter::Unreadable };

using FilterCounts = std::array<int, PICTURE_FILTERS.size()>;

// Whether the filter shows the picture: 未设置此尺寸 in column 10, 偏低 in column 14, a
// suggested size that needs cropping, the orientation of a picture with pixels, or no pixel
// size at all (a file the probe could not read).
[[nodiscard]] bool passesFilter(const PictureRow& picture, PictureFilter filter);

// Whether what the filter shows depends on column's cells.
[[nodiscard]] bool filterReads(PictureFilter filter, int column);

// How many rows each filter shows, in the order of PICTURE_FILTERS.
[[nodiscard]] FilterCounts countFilters(const PictureListModel& pictures);

// The filter's caption with its count: "偏低（12）".
[[nodiscard]] QString filterCaption(PictureFilter filter, int count);

} // namespace cmcheck
