#pragma once

#include "proberesult.h"

#include <QString>

namespace cmcheck {

class ByteSource;

// Measures one picture file: pixel size, resolution and pixel-format code, from its header
// alone. The format is recognised by the file's signature, never by its name. The file is
// opened once and closed before returning. Safe to call from several threads at once.
[[nodiscard]] ProbeResult probePicture(const QString& path);

// The same for bytes that are already open (tests, the fuzz target).
[[nodiscard]] ProbeResult probeSource(ByteSource& source);

} // namespace cmcheck
