#pragma once

#include "measure/readonlyfile.h"

#include <QIODevice>
#include <QString>

namespace cmcheck {

// A picture file opened for the decoders as the scan opens it (ReadOnlyFile): the open never
// waits on a FIFO or device, and anything but a regular file is refused. Random access,
// read-only; Qt's image readers and the decoders read through it.
class ReadOnlyDevice final : public QIODevice {
public:
    explicit ReadOnlyDevice(const QString& path);

    // Whether the file is a regular file, open for reading.
    [[nodiscard]] bool isReadable() const { return isOpen(); }

    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    ReadOnlyFile m_file;
};

} // namespace cmcheck
