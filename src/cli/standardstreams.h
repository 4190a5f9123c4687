#pragma once

#include <QIODevice>

#include <cstdio>
#include <memory>

namespace cmcheck {

// The process's standard output or error (stdout, stderr) as a device that QTextStream writes
// UTF-8 text into. Files and pipes get the bytes as written, "\n" line ends included, on every
// platform; a Windows console gets the text through its Unicode call, so Chinese reads right
// whatever the console's code page. One variant per platform.
[[nodiscard]] std::unique_ptr<QIODevice> openStandardStream(std::FILE* stream);

} // namespace cmcheck
