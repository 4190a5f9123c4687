/*
 * Serves QIODevice's random reads from a ReadOnlyFile at the device's current position; if the
 * file did not open, the device stays closed and its size is 0.
 */
#include "readonlydevice.h"

#include <QFileInfo>

#include <span>

namespace cmcheck {

ReadOnlyDevice::ReadOnlyDevice(const QString& path)
    : m_file(QFileInfo(path).filesystemFilePath())
{
    // Unbuffered, so QIODevice keeps no read-ahead copy.
    if (m_file.isOpen())
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 ReadOnlyDevice::size() const { return m_file.isOpen() ? m_file.size() : 0; }

qint64 ReadOnlyDevice::readData(char* data, qint64 maxSize)
{
    if (maxSize <= 0)
        return 0;
    const std::span buffer(reinterpret_cast<std::uint8_t*>(data), static_cast<std::size_t>(maxSize));
    return static_cast<qint64>(m_file.readAt(pos(), buffer));
}

qint64 ReadOnlyDevice::writeData(const char*, qint64) { return -1; }

} // namespace cmcheck
