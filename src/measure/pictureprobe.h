#pragma once

#include "proberesult.h"

#include <QString>

#include <filesystem>
#include <system_error>

namespace cmcheck {

class ByteSource;
class FileFolder;

// What probing one file by its native name gives: the result, and whether the file could be
// opened at all (a file that opens but is no picture, or is not a regular file, counts as
// opened: it is listed as not a picture).
struct FileProbe {
    ProbeResult result;
    bool opened = false;
    std::error_code error; // why it could not be opened
};

// Measures one picture file: pixel size, resolution and pixel-format code, from its header
// alone. The format is recognised by the file's signature, never by its name. The file is
// opened once and closed before returning. Safe to call from several threads at once.
[[nodiscard]] ProbeResult probePicture(const QString& path);

// The same by the file's native name (its bytes as the folder listing gave them), saying
// whether the file could be opened.
[[nodiscard]] FileProbe probeFile(const std::filesystem::path& path);
// The same by the name's native text, not parsed into a path first (the walk's hot path), opened
// relative to folder where it has a handle (the name is native's end, from nameAt on).
[[nodiscard]] FileProbe probeFile(const std::filesystem::path::string_type& native);
[[nodiscard]] FileProbe probeFile(
    const std::filesystem::path::string_type& native, FileFolder* folder, std::size_t nameAt);

// The same for bytes that are already open (tests, the fuzz target).
[[nodiscard]] ProbeResult probeSource(ByteSource& source);

} // namespace cmcheck
