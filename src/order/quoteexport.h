#pragma once

#include "sheetformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cmcheck {

struct Quote;

// The quote as rows of texts, as its CSV holds them and as the PDF lays them out: the header
// (studio, customer, date, number), the lines, the subtotals by size and the total.
[[nodiscard]] QList<QStringList> quoteHeaderRows(const Quote& quote);

// Writes the quote to path in that format, replacing the file only once it is complete. The
// reason it failed, or an empty text. A PDF needs the PDF writer installed.
[[nodiscard]] QString writeQuote(const Quote& quote, const QString& path, SheetFormat format);

// The PDF lays out its text with fonts, which takes Qt Gui: a program that writes quotes as PDF
// installs writeQuotePdf (quotepdf.h, library cmcheck_quotepdf) before it does, and a program
// that never does, cmcheck-cli, starts without loading Qt Gui at all.
using QuotePdfWriter = QString (*)(const Quote& quote, const QString& path);
void installQuotePdfWriter(QuotePdfWriter writer);
[[nodiscard]] bool canWriteQuotePdf();

} // namespace cmcheck
