#pragma once

#include <QString>

namespace cmcheck {

// What became of one thumbnail.
enum class ThumbnailResult { Written, Unreadable, TooLarge, NotWritten };

// Writes file's thumbnail, as the window's tooltips show it (longest side at most longestSide,
// EXIF orientation applied, the preview's decode budget), as a PNG at output; error says why
// it was NotWritten. The thumbnail command needs Qt Gui, which cmcheck-cli does not load:
// cmcheck-quote installs the writer (preview/thumbnailfile.h) before it runs the command.
using ThumbnailWriter
    = ThumbnailResult (*)(const QString& file, const QString& output, int longestSide, QString& error);
void installThumbnailWriter(ThumbnailWriter writer);

} // namespace cmcheck
