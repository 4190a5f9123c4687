#pragma once

#include "data/csvwriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace cmcheck {

// A CSV file as every CSV of the program is written: UTF-8 with a byte order mark, fields
// quoted as RFC 4180 asks (a comma, quote or line break inside), lines ended by CR LF, and a
// leading ' before a field that starts with =, +, -, @, tab or CR, so that a spreadsheet
// shows it as text rather than running it as a formula (csvField).
[[nodiscard]] QByteArray csvTable(const QList<QStringList>& rows);

// The rows of a CSV as csvTable writes it: a byte order mark skipped, fields split at commas
// outside double quotes, "" inside quotes read as one quote, lines ended by CR LF or LF, and the
// ' that csvTable puts before =, +, -, @, tab or CR dropped again.
[[nodiscard]] QList<QStringList> readCsvTable(const QByteArray& bytes);

// Writes the bytes to path under a temporary name and renames it when complete, so a failed
// write leaves what was there; a path that names a device, FIFO or folder is refused, never
// replaced. The reason it failed, or an empty text.
[[nodiscard]] QString writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace cmcheck
