#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace cmcheck {

// One field of a CSV file, written so that a spreadsheet shows exactly the text and never runs
// it: a field that starts with '=', '+', '-', '@', a tab or a carriage return gets a leading "'"
// (a spreadsheet would take it for a formula); a field holding a comma, a quote or a line break
// is quoted with its quotes doubled (RFC 4180). Every CSV the program writes goes through this.
[[nodiscard]] QString csvField(const QString& text);

// Writes a CSV file record by record: the UTF-8 byte order mark first (spreadsheets then read
// the text as UTF-8), fields through csvField, records ending in CRLF.
class CsvWriter {
public:
    explicit CsvWriter(QTextStream& out);

    void writeRecord(const QStringList& fields);

private:
    QTextStream& m_out;
    bool m_started = false;
};

} // namespace cmcheck
