/*
 * Escapes fields and joins them into records; m_started lets the byte order mark out once, before
 * the first record.
 */
#include "csvwriter.h"

namespace cmcheck {

QString csvField(const QString& text)
{
    QString field = text;
    if (!field.isEmpty()) {
        const QChar first = field.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t'
            || first == u'\r')
            field.prepend(u'\'');
    }
    // Tested after the apostrophe is added: =1,2 has become '=1,2 and its comma then has it quoted
    // as "'=1,2".
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
        return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

CsvWriter::CsvWriter(QTextStream& out)
    : m_out(out)
{
}

void CsvWriter::writeRecord(const QStringList& fields)
{
    if (!m_started)
        m_out << QChar(0xFEFF);
    m_started = true;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_out << u',';
        m_out << csvField(fields[i]);
    }
    m_out << "\r\n";
}

} // namespace cmcheck
