#include "renamenoreplace.h"

#include <QDir>

#include <windows.h>

namespace cmcheck {

std::error_code renameNoReplace(const QString& from, const QString& to)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
            reinterpret_cast<const wchar_t*>(target.utf16()), 0)
        != 0)
        return {};
    return { static_cast<int>(GetLastError()), std::system_category() };
}

} // namespace cmcheck
