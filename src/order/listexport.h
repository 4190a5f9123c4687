#pragma once

#include "sheetformat.h"

#include <QString>

namespace cmcheck {

class PictureListModel;

// Writes every row of the picture list, with every column under the list's captions and a last
// column 已选 (是 or 否), as CSV or XLSX (a PDF is refused); costs are rounded to the fen. In the
// XLSX, cells holding a plain decimal number are numbers (names, paths and size names stay
// texts), the caption row is frozen, and a last row "合计（已选 N 张，成本 × 份数）" sums the
// ticked rows' cost × 份数 and their 份数, as formulas with their results stored. Replaces the
// file only once it is complete; the reason it failed, or an empty text.
[[nodiscard]] QString exportList(const PictureListModel& pictures, const QString& path, SheetFormat format);

} // namespace cmcheck
