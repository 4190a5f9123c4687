/*
 * Turns a format name or a file's extension into a SheetFormat, with both going through one
 * comparison.
 */
#include "sheetformat.h"

#include <QFileInfo>

namespace cmcheck {

std::optional<SheetFormat> sheetFormatNamed(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == u"csv")
        return SheetFormat::Csv;
    if (lower == u"xlsx")
        return SheetFormat::Xlsx;
    if (lower == u"pdf")
        return SheetFormat::Pdf;
    return std::nullopt;
}

std::optional<SheetFormat> sheetFormatOfPath(const QString& path)
{
    // Only the text after the last dot counts: "a.b.PDF" gives Pdf.
    return sheetFormatNamed(QFileInfo(path).suffix());
}

} // namespace cmcheck
