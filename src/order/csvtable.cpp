/*
 * Turns rows of text into CSV bytes and back, and puts finished bytes on disk as a separate step.
 * Writing leaves quoting to csvField; reading walks the decoded text once, with one flag for being
 * inside quotes. Each field passes through unprotected as it closes.
 */
#include "csvtable.h"

#include "data/boundedfile.h"

#include <QSaveFile>

namespace cmcheck {

QByteArray csvTable(const QList<QStringList>& rows)
{
    QString text(QChar(0xFEFF));
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += u',';
            text += csvField(row[i]);
        }
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

namespace {

    QString unprotected(const QString& field)
    {
        static const QString PROTECTED = QStringLiteral("=+-@\t\r");
        // A lone ' stays, having no second character to test; '=1 becomes =1, while 'abc is
        // unchanged.
        if (field.size() >= 2 && field.front() == u'\'' && PROTECTED.contains(field[1]))
            return field.mid(1);
        return field;
    }

} // namespace

QList<QStringList> readCsvTable(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    const auto endField = [&] {
        row << unprotected(field);
        field.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes commas and line breaks are plain text, so "a"",b" reads as the one field
        // a",b.
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one break; otherwise the LF would add a row of one empty field.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endField();
            rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    // A last line without a break still gives its row; after a final break both are empty and
    // nothing is added.
    if (!field.isEmpty() || !row.isEmpty()) {
        endField();
        rows << row;
    }
    return rows;
}

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    if (QString refusal = writeTargetRefusal(path); !refusal.isEmpty())
        return refusal;
    QSaveFile file(path);
    // Without a commit, QSaveFile drops its temporary file when destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace cmcheck
