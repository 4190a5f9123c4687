#pragma once

#include "picturecolumns.h"
#include "picturerow.h"

#include <QtGlobal>

#include <array>
#include <vector>

namespace cmcheck {

// The cells that hold the operator's choices for a picture rather than what was measured or
// worked out from it; listing the folder again carries them to the file's new row.
inline constexpr std::array OPERATOR_COLUMNS { PictureColumn::QUANTITY, PictureColumn::PRINT_SIZE };

// What listing a folder again kept of the rows listed before.
struct RescanCounts {
    qsizetype kept = 0; // files listed before and now, whose rows keep the operator's work
    qsizetype added = 0; // files not listed before
    qsizetype gone = 0; // files listed before that are no longer there
};

// Carries the operator's work on each file listed before (matched by path) to its row in
// rows, the new listing of the same folder: the tick, the print placement, the OPERATOR_COLUMNS
// and every cell the operator corrected. Everything else comes from the new listing.
RescanCounts keepOperatorState(const std::vector<PictureRow>& before, std::vector<PictureRow>& rows);

} // namespace cmcheck
