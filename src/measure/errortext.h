#pragma once

#include <QString>

#include <system_error>

namespace cmcheck {

// The system's own words for an error, as text: strerror's on POSIX, FormatMessage's (in the
// system's language, read as UTF-16) for a Win32 error on Windows. One variant per platform.
[[nodiscard]] QString errorText(const std::error_code& error);

} // namespace cmcheck
