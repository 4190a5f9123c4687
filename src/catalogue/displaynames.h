#pragma once

#include <QString>
#include <QStringList>

namespace cmcheck {

// A file's path relative to the folder listed: its folder (the column 文件夹, "" for the listed
// folder's own files) and its name, joined by "/" ("精修/封面.jpg").
[[nodiscard]] QString relativePath(const QString& folder, const QString& name);

// The names that tell the files apart, one for each name in names (folders holds each file's
// folder as relativePath takes it, in the same order): a name that stands once in names as
// it is, a name that repeats as its relative path. Names are compared exactly.
[[nodiscard]] QStringList displayNames(const QStringList& names, const QStringList& folders);

} // namespace cmcheck
