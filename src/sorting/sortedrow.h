#pragma once

#include <QString>

namespace cmcheck {

// One picture of a sorted list: its file name and the full path of the file.
struct SortedRow {
    QString name;
    QString path;

    friend bool operator==(const SortedRow&, const SortedRow&) = default;
};

} // namespace cmcheck
