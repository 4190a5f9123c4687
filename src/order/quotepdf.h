#pragma once

#include <QString>

namespace cmcheck {

struct Quote;

// The quote as an A4 PDF with its Chinese font embedded: the header on the first page, then
// the lines, the subtotals by size and the total, over as many pages as they take, each page
// with the table's header, the studio's note and "第 N 页 / 共 M 页" at its foot. Replaces the
// file only once it is complete; the reason it failed, or an empty text. Needs a
// QGuiApplication.
[[nodiscard]] QString writeQuotePdf(const Quote& quote, const QString& path);

} // namespace cmcheck
