#include "pictureprobe.h"

#include "bytesource.h"
#include "formats/formatreader.h"

#include <array>

namespace cmcheck {

ProbeResult probeSource(ByteSource& source)
{
    std::array<std::uint8_t, SNIFF_BYTES> buffer {};
    const std::size_t got = source.readAt(0, buffer);
    const std::span<const std::uint8_t> head(buffer.data(), got);
    if (head.empty())
        return {};
    for (const FormatReader& reader : formatReaders()) {
        if (reader.matches(head)) {
            ProbeResult result = reader.read(source);
            return result.ok ? result : ProbeResult {};
        }
    }
    return {};
}

ProbeResult probePicture(const QString& path)
{
    FileByteSource source(path);
    if (!source.isOpen())
        return {};
    return probeSource(source);
}

} // namespace cmcheck
