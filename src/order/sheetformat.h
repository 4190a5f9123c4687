#pragma once

#include <QString>

#include <optional>

namespace cmcheck {

// The kinds of file an order is written to.
enum class SheetFormat { Csv, Xlsx, Pdf };

// The format a name asks for, "csv", "xlsx" or "pdf" in any case; none for another.
[[nodiscard]] std::optional<SheetFormat> sheetFormatNamed(const QString& name);
// The format of a file by its extension; none for another.
[[nodiscard]] std::optional<SheetFormat> sheetFormatOfPath(const QString& path);

} // namespace cmcheck
