#include "tiffvalues.h"

#include <QIODevice>

#include <array>
#include <limits>
#include <utility>

namespace cmcheck {

namespace {

    class Reader {
    public:
        Reader(QIODevice& file, bool bigEndian)
            : m_file(file)
            , m_bigEndian(bigEndian)
        {
        }

        // An unsigned number of size bytes at offset; nothing past the end of the file.
        [[nodiscard]] std::optional<std::uint64_t> number(std::int64_t offset, int size)
        {
            std::array<unsigned char, 8> bytes {};
            if (offset < 0 || offset > m_file.size() - size || !m_file.seek(offset)
                || m_file.read(reinterpret_cast<char*>(bytes.data()), size) != size)
                return std::nullopt;
            std::uint64_t value = 0;
            for (int i = 0; i < size; ++i) {
                const int at = m_bigEndian ? i : size - 1 - i;
                value = (value << 8U) | bytes[static_cast<std::size_t>(at)];
            }
            return value;
        }

    private:
        QIODevice& m_file;
        bool m_bigEndian;
    };

    // The size of one value of a TIFF field type; 0 for a type this reader does not know.
    int typeSize(std::uint64_t type)
    {
        switch (type) {
        case 1: // BYTE
        case 2: // ASCII
        case 6: // SBYTE
        case 7: // UNDEFINED
            return 1;
        case 3: // SHORT
        case 8: // SSHORT
            return 2;
        case 4: // LONG
        case 9: // SLONG
        case 11: // FLOAT
        case 13: // IFD
            return 4;
        case 5: // RATIONAL
        case 10: // SRATIONAL
        case 12: // DOUBLE
        case 16: // LONG8
        case 17: // SLONG8
        case 18: // IFD8
            return 8;
        default:
            return 0;
        }
    }

    // The header's byte order and size of offsets; nothing when it is not a TIFF's.
    std::optional<std::pair<bool, bool>> tiffHeader(QIODevice& file)
    {
        std::array<char, 4> head {};
        if (!file.seek(0) || file.read(head.data(), 4) != 4)
            return std::nullopt;
        const bool bigEndian = head[0] == 'M';
        if (head[0] != head[1] || (head[0] != 'I' && head[0] != 'M'))
            return std::nullopt;
        Reader read(file, bigEndian);
        const std::optional<std::uint64_t> magic = read.number(2, 2);
        if (!magic || (*magic != 42 && *magic != 43))
            return std::nullopt;
        return std::pair { bigEndian, *magic == 43 };
    }

    std::optional<std::int64_t> directoryValueBytes(
        Reader& read, bool big, std::optional<std::uint64_t> directory)
    {
        const int offsetSize = big ? 8 : 4;
        const std::optional<std::uint64_t> entries
            = directory && *directory < static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? read.number(static_cast<std::int64_t>(*directory), big ? 8 : 2)
            : std::nullopt;
        if (!entries || *entries > 0xFFFF)
            return std::nullopt;
        const auto first = static_cast<std::int64_t>(*directory) + (big ? 8 : 2);
        const int entrySize = big ? 20 : 12;
        std::int64_t total = 0;
        for (std::int64_t entry = 0; entry < static_cast<std::int64_t>(*entries); ++entry) {
            const std::int64_t at = first + entry * entrySize;
            const std::optional<std::uint64_t> type = read.number(at + 2, 2);
            const std::optional<std::uint64_t> count = read.number(at + 4, offsetSize);
            if (!type || !count)
                return std::nullopt;
            const int size = typeSize(*type);
            // A count that cannot be real counts as the whole file and more, and so does a total
            // that would pass what a number holds.
            constexpr std::int64_t MOST = std::numeric_limits<std::int64_t>::max();
            if (*count > static_cast<std::uint64_t>(MOST / 8))
                return MOST;
            const auto bytes = static_cast<std::int64_t>(*count) * size;
            if (bytes > offsetSize) {
                if (total > MOST - bytes)
                    return MOST;
                total += bytes;
            }
        }
        return total;
    }

} // namespace

std::optional<std::int64_t> tiffValueBytes(QIODevice& file)
{
    const auto header = tiffHeader(file);
    if (!header)
        return std::nullopt;
    const auto [bigEndian, big] = *header;
    Reader read(file, bigEndian);
    return directoryValueBytes(read, big, read.number(big ? 8 : 4, big ? 8 : 4));
}

std::optional<std::int64_t> tiffValueBytes(QIODevice& file, std::uint64_t directory)
{
    const auto header = tiffHeader(file);
    if (!header)
        return std::nullopt;
    Reader read(file, header->first);
    return directoryValueBytes(read, header->second, directory);
}

} // namespace cmcheck
