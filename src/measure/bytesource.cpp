#include "bytesource.h"

#include "probebudget.h"
#include "sparepool.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace cmcheck {

std::size_t ByteSource::readAt(std::int64_t offset, std::span<std::uint8_t> buffer)
{
    if (m_overBudget)
        return 0;
    // Refused whole, before any byte is fetched: a reader that asks for more than the budget
    // (a declared 1.5 GB chunk) gets nothing rather than the first 8 MiB.
    if (wanted(offset, buffer.size()) > ProbeBudget::BYTES - m_bytesRead) {
        m_overBudget = true;
        return 0;
    }
    const std::size_t got = readSource(offset, buffer);
    m_bytesRead += static_cast<std::int64_t>(got);
    return got;
}

bool ByteSource::chargeSkip()
{
    if (++m_skips > ProbeBudget::SKIPS)
        m_overBudget = true;
    return !m_overBudget;
}

std::int64_t ByteSource::wanted(std::int64_t offset, std::size_t count) const
{
    constexpr auto LARGEST = std::numeric_limits<std::int64_t>::max();
    const auto asked = static_cast<std::int64_t>(std::min(count, static_cast<std::size_t>(LARGEST)));
    const std::int64_t total = size();
    if (total < 0)
        return asked;
    if (offset < 0 || offset >= total)
        return 0;
    return std::min(asked, total - offset);
}

std::vector<std::uint8_t> ByteSource::bytesAt(std::int64_t offset, std::size_t count)
{
    // Nothing is allocated for bytes that are not there or would overrun the budget.
    const std::int64_t available = wanted(offset, count);
    if (available > ProbeBudget::BYTES - m_bytesRead) {
        m_overBudget = true;
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(available));
    bytes.resize(readAt(offset, bytes));
    return bytes;
}

bool ByteSource::readExactly(std::int64_t offset, std::span<std::uint8_t> buffer)
{
    return readAt(offset, buffer) == buffer.size();
}

std::span<const std::uint8_t> ByteSource::heldAt(std::int64_t offset, std::size_t count)
{
    if (m_overBudget || offset < 0)
        return {};
    const std::span<const std::uint8_t> held = heldSource(offset, count);
    if (held.empty())
        return {};
    if (static_cast<std::int64_t>(held.size()) > ProbeBudget::BYTES - m_bytesRead) {
        m_overBudget = true;
        return {};
    }
    m_bytesRead += static_cast<std::int64_t>(held.size());
    return held;
}

std::span<const std::uint8_t> ByteSource::heldSource(std::int64_t, std::size_t) { return {}; }

MemoryByteSource::MemoryByteSource(std::span<const std::uint8_t> bytes)
    : m_bytes(bytes)
{
}

std::int64_t MemoryByteSource::size() const { return static_cast<std::int64_t>(m_bytes.size()); }

std::size_t MemoryByteSource::readSource(std::int64_t offset, std::span<std::uint8_t> buffer)
{
    if (offset < 0 || offset >= size() || buffer.empty())
        return 0;
    const auto start = static_cast<std::size_t>(offset);
    const std::size_t count = std::min(buffer.size(), m_bytes.size() - start);
    std::memcpy(buffer.data(), m_bytes.data() + start, count);
    m_highest = std::max(m_highest, offset + static_cast<std::int64_t>(count));
    return count;
}

std::span<const std::uint8_t> MemoryByteSource::heldSource(std::int64_t offset, std::size_t count)
{
    if (offset >= size())
        return {};
    const std::span<const std::uint8_t> held
        = m_bytes.subspan(static_cast<std::size_t>(offset))
              .first(std::min(count, m_bytes.size() - static_cast<std::size_t>(offset)));
    m_highest = std::max(m_highest, offset + static_cast<std::int64_t>(held.size()));
    return held;
}

namespace {

    // The read-ahead blocks of the files probed one after another. A block allocated and freed
    // for every file made the allocator give its pages back to the system and fault them in
    // again each time, which cost more than reading a small file. Enough for a share's probes;
    // kept until the process ends (never destroyed, so no thread can outlive it).
    using BlockPool = SparePool<std::uint8_t[]>;
    BlockPool& spareBlocks()
    {
        static auto* const pool = new BlockPool(64); // NOLINT(cppcoreguidelines-owning-memory)
        return *pool;
    }

} // namespace

FileByteSource::FileByteSource(const std::filesystem::path& path)
    : m_file(path)
{
}

FileByteSource::FileByteSource(
    FileFolder* folder, const std::filesystem::path::string_type& native, std::size_t nameAt)
    : m_file(folder, native, nameAt)
{
}

FileByteSource::FileByteSource(const QString& path)
    : m_file(QFileInfo(path).filesystemFilePath())
{
}

FileByteSource::~FileByteSource() { spareBlocks().giveBack(std::move(m_ownBlock)); }

std::int64_t FileByteSource::size() const { return m_file.size(); }

std::uint8_t* FileByteSource::block()
{
    if (m_block)
        return m_block;
    m_ownBlock = spareBlocks().take();
    if (!m_ownBlock)
        m_ownBlock = std::make_unique_for_overwrite<std::uint8_t[]>(READ_AHEAD + REFILL);
    m_block = m_ownBlock.get();
    return m_block;
}

std::span<const std::uint8_t> FileByteSource::heldSource(std::int64_t offset, std::size_t count)
{
    if (!m_block)
        return {};
    const auto within = [&](const std::uint8_t* bytes, std::int64_t start, std::size_t size) {
        if (offset < start || offset >= start + static_cast<std::int64_t>(size))
            return std::span<const std::uint8_t> {};
        const auto from = static_cast<std::size_t>(offset - start);
        return std::span<const std::uint8_t>(bytes + from, std::min(count, size - from));
    };
    const std::span<const std::uint8_t> head = within(m_block, 0, m_headSize);
    return head.empty() ? within(m_block + READ_AHEAD, m_awayStart, m_awaySize) : head;
}

std::size_t FileByteSource::readSource(std::int64_t offset, std::span<std::uint8_t> buffer)
{
    const std::int64_t size = m_file.size();
    if (!m_file.isOpen() || offset < 0 || offset >= size || buffer.empty())
        return 0;
    const auto wanted = static_cast<std::size_t>(
        std::min(offset + static_cast<std::int64_t>(buffer.size()), size) - offset);
    // First what the head or the block away from it already holds from offset on.
    const auto readFile = [this](std::int64_t at, std::span<std::uint8_t> into) {
        ++m_fileReads;
        return m_file.readAt(at, into);
    };
    std::size_t held = 0;
    const auto take = [&](const std::uint8_t* bytes, std::int64_t start, std::size_t count) {
        const std::int64_t at = offset + static_cast<std::int64_t>(held);
        const auto end = start + static_cast<std::int64_t>(count);
        if (at < start || at >= end)
            return;
        const std::size_t n = std::min(wanted - held, static_cast<std::size_t>(end - at));
        std::memcpy(buffer.data() + held, bytes + (at - start), n);
        held += n;
    };
    if (m_block) {
        take(m_block, 0, m_headSize);
        take(m_block + READ_AHEAD, m_awayStart, m_awaySize);
    }
    if (held == wanted)
        return held;
    const std::int64_t at = offset + static_cast<std::int64_t>(held);
    const std::size_t rest = wanted - held;
    // A small rest at the file's start fills the head, a smaller one elsewhere the block away
    // from it; a larger one goes straight to the caller's buffer.
    if (at == 0 && rest < READ_AHEAD / 2) {
        std::uint8_t* const bytes = block();
        const auto headBytes = static_cast<std::size_t>(std::min<std::int64_t>(READ_AHEAD, size));
        m_headSize = readFile(0, { bytes, headBytes });
        take(bytes, 0, m_headSize);
        return held;
    }
    if (rest > REFILL)
        return held + readFile(at, buffer.subspan(held, rest));
    std::uint8_t* const bytes = block();
    const auto awayBytes = static_cast<std::size_t>(std::min<std::int64_t>(REFILL, size - at));
    m_awaySize = readFile(at, { bytes + READ_AHEAD, awayBytes });
    m_awayStart = at;
    take(bytes + READ_AHEAD, at, m_awaySize);
    return held;
}

} // namespace cmcheck
