#pragma once

#include <QFileDevice>
#include <QString>

namespace cmcheck {

// What the copy asks of the system for its temporary files; one variant per platform.

// Marks an open temporary copy as held by the copy that writes it, for as long as it stays
// open, so that the clean-up of another copy (in this program or another, on this machine or
// on another one sharing the folder) passes it by. False where the file system keeps no such
// marks; the clean-up then goes by the file's age alone.
bool holdTemporaryCopy(QFileDevice& file);

enum class TemporaryCopyState { Held, NotHeld, Unknown };

// Whether a running copy holds the temporary copy at path (see holdTemporaryCopy). Anything
// but a plain file counts as held, so that it is never removed; Unknown where the file system
// cannot tell.
[[nodiscard]] TemporaryCopyState temporaryCopyState(const QString& path);

// Writes the file's data through to the storage device before the file takes its final name,
// so that a power cut never leaves a short picture under a real name. True where the file
// system has nothing to write through.
bool flushToStorage(QFileDevice& file);

} // namespace cmcheck
