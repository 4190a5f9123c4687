#pragma once

#include "readonlyfile.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace cmcheck {

// Random-access bytes of one file, read on demand. Readers ask only for the header parts
// they need, so a multi-gigabyte picture costs what a small one costs. Every source holds
// the budget of one probe (see probebudget.h): once it is spent, reads give nothing and the
// probe fails.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Total size in bytes, or -1 when unknown.
    [[nodiscard]] virtual std::int64_t size() const = 0;

    // Reads up to buffer.size() bytes at offset; returns how many were read (0 at or past
    // the end, on an error, or when the read would overrun the byte budget).
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer);

    // Counts one chunk, segment or box stepped over unread; false once the budget of such
    // steps is spent (and from then on every read gives nothing).
    [[nodiscard]] bool chargeSkip();

    // True once a read or a step was refused for the budget.
    [[nodiscard]] bool isOverBudget() const { return m_overBudget; }

    // The bytes handed out so far, and the steps counted.
    [[nodiscard]] std::int64_t bytesRead() const { return m_bytesRead; }
    [[nodiscard]] int skips() const { return m_skips; }

    // Convenience: up to count bytes at offset, fewer at the end of the source.
    [[nodiscard]] std::vector<std::uint8_t> bytesAt(std::int64_t offset, std::size_t count);

    // Reads exactly buffer.size() bytes or reports false.
    [[nodiscard]] bool readExactly(std::int64_t offset, std::span<std::uint8_t> buffer);

    // Up to count bytes at offset that the source holds already (a block read ahead, memory),
    // handed over without a copy and counted as read; empty when it holds none there (readAt
    // then fetches them). Valid until the next read from the source.
    [[nodiscard]] std::span<const std::uint8_t> heldAt(std::int64_t offset, std::size_t count);

protected:
    // The read itself, as readAt describes it, without the budget.
    virtual std::size_t readSource(std::int64_t offset, std::span<std::uint8_t> buffer) = 0;
    // What the source holds from offset on (heldAt without the budget); none by default.
    [[nodiscard]] virtual std::span<const std::uint8_t> heldSource(std::int64_t offset, std::size_t count);

private:
    // How many of count bytes at offset the source holds.
    [[nodiscard]] std::int64_t wanted(std::int64_t offset, std::size_t count) const;

    std::int64_t m_bytesRead = 0;
    int m_skips = 0;
    bool m_overBudget = false;
};

// Bytes held in memory: tests and the fuzz target feed readers through this.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes);

    [[nodiscard]] std::int64_t size() const override;

    // The furthest byte any read reached.
    [[nodiscard]] std::int64_t highestOffsetRead() const { return m_highest; }

protected:
    std::size_t readSource(std::int64_t offset, std::span<std::uint8_t> buffer) override;
    [[nodiscard]] std::span<const std::uint8_t> heldSource(std::int64_t offset, std::size_t count) override;

private:
    std::span<const std::uint8_t> m_bytes;
    std::int64_t m_highest = 0;
};

// One open file. Opening it is the probe's job alone. Small reads are served from blocks
// read ahead, so a reader that walks a header field by field costs a few system calls, not
// one per field (which matters on network shares). The head holds the file's first 4 KiB
// once a small read at the start came; a reader that steps over a large part (EXIF, XMP, ICC)
// fills a second, 4 KiB block where it lands (a few fields past the part stepped over), so the
// parts stepped over are never copied. The head stays while the second block moves, so a
// reader that goes back to the start (libtiff reads the header again after the directory)
// reads nothing twice. Copying the bytes costs more than most extra reads: on the studio tree a
// 16 KiB head scanned faster than a 64 KiB one, and a 4 KiB one faster still (9 % less CPU time
// for 2.5 % more reads): what a header needs at the start (a JPEG's markers up to its EXIF
// segment and IFD0, a PNG's chunks, a BMP's header) fits, and the rest lies past parts a
// reader steps over. A read that starts inside a block
// takes what the block holds and reads only the rest; a larger read goes straight to its buffer.
class FileByteSource final : public ByteSource {
public:
    // By the file's native name (as the walk found it) or by its path text.
    explicit FileByteSource(const std::filesystem::path& path);
    // By its name in folder (see ReadOnlyFile).
    FileByteSource(FileFolder* folder, const std::filesystem::path::string_type& native, std::size_t nameAt);
    explicit FileByteSource(const QString& path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    [[nodiscard]] bool isOpen() const { return m_file.isOpen(); }
    // Whether the file could not be opened at all (a FIFO or a device opens but is refused).
    [[nodiscard]] ReadOnlyFile::Status status() const { return m_file.status(); }
    [[nodiscard]] std::error_code error() const { return m_file.error(); }
    [[nodiscard]] std::int64_t size() const override;
    // The reads made of the file so far.
    [[nodiscard]] int fileReads() const { return m_fileReads; }

    static constexpr std::size_t READ_AHEAD = 4 * 1024;
    // What a small read away from the file's start fills the second block with.
    static constexpr std::size_t REFILL = 4 * 1024;

protected:
    std::size_t readSource(std::int64_t offset, std::span<std::uint8_t> buffer) override;
    [[nodiscard]] std::span<const std::uint8_t> heldSource(std::int64_t offset, std::size_t count) override;

private:
    // The blocks for small reads, the head's READ_AHEAD bytes then REFILL bytes, once the first
    // small read came: a spare one of an earlier file's, or a new one.
    [[nodiscard]] std::uint8_t* block();

    ReadOnlyFile m_file;
    std::uint8_t* m_block = nullptr;
    std::unique_ptr<std::uint8_t[]> m_ownBlock; // the block, given back for the next file
    std::size_t m_headSize = 0; // bytes of the file's start held in the block's first READ_AHEAD
    std::size_t m_awaySize = 0; // bytes at m_awayStart held in its REFILL bytes after those
    std::int64_t m_awayStart = 0;
    int m_fileReads = 0;
};

} // namespace cmcheck
