/*
 * Turns the bytes of a CSV file into rows of four texts, or into one message that says why the
 * file is refused. The bytes are decoded as UTF-8, cut into records by a reader that knows quotes,
 * then checked record by record. The first bad record ends the work and empties the rows gathered
 * so far, so the result holds either sizes or a problem. Numbers are checked here but handed on as
 * texts.
 */
#include "sizecsv.h"

#include "datamessages.h"
#include "numberbox.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace cmcheck {

namespace {

    struct CsvRecord {
        qsizetype line = 0; // where the record starts, from 1
        QStringList fields;
    };

    bool isPlainNumber(const QString& text)
    {
        static const QRegularExpression number(
            QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
        if (!number.match(text).hasMatch())
            return false;
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(value);
    }

    // Splits into records; false (and the line) when a quoted field never ends.
    bool splitRecords(const QString& text, QList<CsvRecord>& records, qsizetype& badLine)
    {
        qsizetype line = 1;
        CsvRecord record { 1, {} };
        QString field;
        bool inQuotes = false;
        // Stays true after the closing quote, until the field ends. It tells a field written as ""
        // from one that is missing, and makes a later quote in the same field plain text.
        bool quoted = false;
        const auto endField = [&] {
            record.fields.append(field);
            field.clear();
            quoted = false;
        };
        const auto endRecord = [&] {
            const bool wasQuoted = quoted;
            endField();
            // An empty line ends as one empty field without quotes and is dropped, while a line
            // holding only "" is kept. A dropped line still counts in the line numbers.
            if (record.fields.size() > 1 || !record.fields.first().isEmpty() || wasQuoted)
                records.append(record);
            ++line;
            record = CsvRecord { line, {} };
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (inQuotes) {
                // Two quotes in a row inside quotes stand for one, so "a""b" gives a"b. The second
                // is stepped over, or it would close the field.
                if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else if (c == u'"') {
                    inQuotes = false;
                } else {
                    if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
                        ++line;
                    field += c;
                }
            } else if (c == u'"' && field.isEmpty() && !quoted) {
                inQuotes = true;
                quoted = true;
            } else if (c == u',') {
                endField();
            } else if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                endRecord();
            } else {
                field += c;
            }
        }
        if (inQuotes) {
            badLine = record.line;
            return false;
        }
        // The last record may lack a line break. After a text that ends with one, all three
        // conditions are false and no extra record appears.
        if (!field.isEmpty() || !record.fields.isEmpty() || quoted)
            endRecord();
        return true;
    }

    // The first of width, height and price that is not a number (1 to 3), or 0.
    int firstNonNumber(const QStringList& fields)
    {
        // Column 0 is the name and may hold anything. The caller has made sure of four fields
        // before the indexes are used.
        for (int column = 1; column < 4; ++column) {
            if (!isPlainNumber(fields[column]))
                return column;
        }
        return 0;
    }

} // namespace

SizeCsv readSizeCsv(const QByteArray& bytes, const QString& fileName)
{
    SizeCsv result;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        result.problem = DataMessage::importUnreadable(fileName, DataMessage::ImportProblem::NOT_UTF8);
        return result;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    QList<CsvRecord> records;
    qsizetype badLine = 0;
    if (!splitRecords(text, records, badLine)) {
        result.problem
            = DataMessage::importRejected(fileName, badLine, DataMessage::ImportProblem::OPEN_QUOTE);
        return result;
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        const CsvRecord& record = records[i];
        if (record.fields.size() != 4) {
            result.problem = DataMessage::importRejected(
                fileName, record.line, DataMessage::ImportProblem::fieldCount(record.fields.size()));
            result.sizes.clear();
            return result;
        }
        // Only the first record kept can be a header, and only if none of its three values is a
        // number. A first row "A4,21,x,5" therefore counts as data and is refused for its height.
        const bool header = i == 0
            && std::none_of(record.fields.begin() + 1, record.fields.end(),
                [](const QString& field) { return isPlainNumber(field); });
        if (header)
            continue;
        if (const int column = firstNonNumber(record.fields); column != 0) {
            result.problem = DataMessage::importRejected(fileName, record.line,
                DataMessage::ImportProblem::notANumber(
                    DataMessage::SIZE_LIST_CAPTIONS.at(column), record.fields[column]));
            result.sizes.clear();
            return result;
        }
        // The text has passed isPlainNumber() by now, so the conversion gives the number that was
        // written.
        if (const QString price = record.fields[3].trimmed(); !keptToTheFen(price.toDouble())) {
            result.problem = DataMessage::importRejected(
                fileName, record.line, DataMessage::ImportProblem::priceNotKept(price));
            result.sizes.clear();
            return result;
        }
        // The name keeps its spaces, since names are compared exactly; only the numbers are
        // trimmed.
        result.sizes.append({ record.fields[0], record.fields[1].trimmed(), record.fields[2].trimmed(),
            record.fields[3].trimmed() });
    }
    // Reached without a row by an empty file, by one with only empty lines, and by one with a
    // header alone.
    if (result.sizes.isEmpty())
        result.problem = DataMessage::importUnreadable(fileName, DataMessage::ImportProblem::NO_ROWS);
    return result;
}

} // namespace cmcheck
