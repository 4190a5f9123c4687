#pragma once

#include <QString>

namespace cmcheck {

// The file that the Windows installer leaves beside the programs: this copy is installed, not
// portable.
inline constexpr QStringView INSTALLED_MARK = u"cmcheck-installed.txt";

// Where the data files live: the program's own directory when files can be created in it
// (a portable copy), otherwise — and always for an installed program, whose directory has
// share/cmcheck beside it or holds INSTALLED_MARK — the per-user data directory (on Windows
// %APPDATA%\cmcheck), which is created here when missing. Both programs name themselves
// "cmcheck" so that they share that directory.
[[nodiscard]] QString chooseDataDirectory(const QString& programDir);

} // namespace cmcheck
