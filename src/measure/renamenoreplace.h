#pragma once

#include <QString>

#include <system_error>

namespace cmcheck {

// Gives the file at from the name to, unless to is taken: an existing file (or link) of that name
// is never replaced, even one that another program creates at the same moment, and nothing is
// ever copied. No error when renamed; else what the system said (a taken name is the system's
// "file exists").
[[nodiscard]] std::error_code renameNoReplace(const QString& from, const QString& to);

} // namespace cmcheck
