#pragma once

#include <cstdint>
#include <optional>

class QIODevice;

namespace cmcheck {

// The bytes that the values of a TIFF file's first directory take outside their entries
// (ICC profile, XMP, a layered editor's own data, strip tables): libtiff reads them all into
// memory before the first row. Nothing when the header or the directory cannot be read.
[[nodiscard]] std::optional<std::int64_t> tiffValueBytes(QIODevice& file);

// The same for the directory at offset directory (an EXIF directory, which libtiff reads alike).
[[nodiscard]] std::optional<std::int64_t> tiffValueBytes(QIODevice& file, std::uint64_t directory);

} // namespace cmcheck
