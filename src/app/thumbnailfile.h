#pragma once

#include "cli/thumbnailcommand.h"

namespace cmcheck {

// The thumbnail command's writer (see ThumbnailWriter): file decoded as the window's tooltips
// decode it, scaled to fit longestSide, and saved as PNG at output through a temporary file,
// never onto an existing name.
ThumbnailResult writeThumbnailFile(
    const QString& file, const QString& output, int longestSide, QString& error);

} // namespace cmcheck
