#pragma once

#include "sizetexts.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace cmcheck {

// Sizes read from a CSV file, or why the file cannot be imported.
struct SizeCsv {
    QList<SizeTexts> sizes;
    QString problem; // empty when every row is good
};

// Reads rows of name, width, height, price from UTF-8 text (with or without a byte order mark),
// comma-separated with optional double quotes. A first row whose width, height and price are
// all not numbers is a header and is skipped; empty lines are skipped. Any other row with other
// than four fields, or a width, height or price that is not a plain decimal number, rejects
// the whole file with that row's line number. fileName names the file in the problem text.
[[nodiscard]] SizeCsv readSizeCsv(const QByteArray& bytes, const QString& fileName);

} // namespace cmcheck
