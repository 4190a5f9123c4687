#pragma once

// Windows only: included by the Win32 platform files.

#include <filesystem>
#include <string>
#include <system_error>

namespace cmcheck {

// A path as the Win32 file calls take it at any length. A path longer than the classic limit
// gets the "\\?\" form ("\\?\UNC\server\share\..." for a share), which lifts the limit on every
// Windows; that form takes no "/", ".", or ".." parts, so it is made from the absolute, normal
// path.
[[nodiscard]] inline std::wstring win32Path(const std::filesystem::path& path)
{
    // Folders must leave room for an 8.3 file name below them.
    constexpr std::size_t SHORT_PATH = 248;
    std::wstring text = path.native();
    if (text.size() < SHORT_PATH || text.starts_with(LR"(\\?\)"))
        return text;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return text;
    text = absolute.lexically_normal().make_preferred().native();
    if (text.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + text.substr(2);
    return LR"(\\?\)" + text;
}

} // namespace cmcheck
