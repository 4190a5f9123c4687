/*
 * Builds a CSV table in memory and, separately, puts finished bytes on disk through QSaveFile;
 * saveJob uses the second half for its JSON.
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

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    if (QString refusal = writeTargetRefusal(path); !refusal.isEmpty())
        return refusal;
    QSaveFile file(path);
    // The order matters: commit() renames only after a full write, and an earlier return discards
    // the temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace cmcheck
