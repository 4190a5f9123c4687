#pragma once

#include <QByteArray>
#include <QString>

namespace cmcheck {

// A whole file read as the scan reads a picture: the open never waits (a FIFO or a device is
// opened without blocking and refused), only a regular file is read, and never more than a cap,
// so a link to /dev/zero or a huge file costs nothing. For job files, order lists, CSV imports
// and cmcheck.ini.
struct BoundedRead {
    enum class Status { Read, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    QByteArray bytes; // the whole file when Read
    QString reason; // why it was not read, for a message; empty when Read

    [[nodiscard]] bool isRead() const { return status == Status::Read; }
};

// Caps of the files read whole.
inline constexpr qint64 JOB_FILE_CAP = qint64 { 256 } << 20;
inline constexpr qint64 CSV_IMPORT_CAP = qint64 { 16 } << 20;
inline constexpr qint64 SETTINGS_FILE_CAP = qint64 { 1 } << 20;

[[nodiscard]] BoundedRead readBoundedFile(const QString& path, qint64 maxBytes);

// Why a file may not be written at path, or an empty text: only a new name or an existing
// regular file (or a link to one) is written; a device, FIFO, socket or folder is refused
// rather than replaced by a regular file.
[[nodiscard]] QString writeTargetRefusal(const QString& path);

} // namespace cmcheck
