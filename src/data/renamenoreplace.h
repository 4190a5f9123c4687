#pragma once

#include <QString>

namespace cmcheck {

// Gives the file at from the name to, unless to is taken: an existing file (or link) of that name
// is never replaced, even one that another program creates at the same moment, and nothing is
// ever copied. False when the name was taken or the system refused.
[[nodiscard]] bool renameNoReplace(const QString& from, const QString& to);

} // namespace cmcheck
