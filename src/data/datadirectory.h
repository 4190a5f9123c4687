#pragma once

#include <QString>

namespace cmcheck {

// Where the data files live: the program's own directory when files can be created in it
// (a portable install), otherwise — and always for an installed program, whose directory has
// share/cmcheck beside it — the per-user data directory, which is created here when missing. Both programs
// name themselves "cmcheck" so that they share that directory.
[[nodiscard]] QString chooseDataDirectory(const QString& programDir);

} // namespace cmcheck
