/*
 * Labels files for display by counting all names first, then putting the folder before only those
 * that repeat.
 */
#include "displaynames.h"

#include <QHash>

namespace cmcheck {

QString relativePath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString path = folder;
    path.replace(u'\\', u'/');
    return path + u'/' + name;
}

QStringList displayNames(const QStringList& names, const QStringList& folders)
{
    QHash<QString, int> count;
    count.reserve(names.size());
    for (const QString& name : names)
        ++count[name];
    QStringList shown;
    shown.reserve(names.size());
    // If folders is shorter than names, value(i) gives an empty string and the repeated name stays
    // bare.
    for (qsizetype i = 0; i < names.size(); ++i)
        shown << (count.value(names[i]) > 1 ? relativePath(folders.value(i), names[i]) : names[i]);
    return shown;
}

} // namespace cmcheck
