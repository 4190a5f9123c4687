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
            // A reader may have carried on with what it had when the budget ran out; a file
            // that needs more than the budget is not measured at all.
            return result.ok && !source.isOverBudget() ? result : ProbeResult {};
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

FileProbe probeFile(const std::filesystem::path& path) { return probeFile(path.native()); }

FileProbe probeFile(const std::filesystem::path::string_type& native)
{
    return probeFile(native, nullptr, 0);
}

FileProbe probeFile(const std::filesystem::path::string_type& native, FileFolder* folder, std::size_t nameAt)
{
    FileByteSource source(folder, native, nameAt);
    if (source.status() == ReadOnlyFile::Status::Failed)
        return { {}, false, source.error() };
    if (!source.isOpen())
        return { {}, true, {} };
    return { probeSource(source), true, {} };
}

} // namespace cmcheck
