#pragma once

#include "picturelistmodel.h"

namespace cmcheck {

// Ticks or unticks every row of the list, as "全部选中" does.
inline void tickAll(PictureListModel& pictures, bool ticked)
{
    for (int row = 0, count = pictures.rowCount(); row < count; ++row)
        pictures.setTicked(row, ticked);
}

} // namespace cmcheck
