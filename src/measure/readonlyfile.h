#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <system_error>

namespace cmcheck {

// A folder whose files are opened relative to it: the path to it is looked up once, not for
// every file (in a deep tree the look-up costs about as much as the open itself). Opened when a
// file first asks, by any of the threads that share it, and closed with its last owner; a
// folder that cannot be opened leaves its files to be opened by their whole paths. Where files
// open by whole paths only (Windows), nothing is held.
class FileFolder {
public:
    explicit FileFolder(std::filesystem::path::string_type native);
    ~FileFolder();
    FileFolder(const FileFolder&) = delete;
    FileFolder& operator=(const FileFolder&) = delete;

    // The open folder's handle; -1 where there is none.
    [[nodiscard]] int handle();

private:
    std::filesystem::path::string_type m_native;
    std::once_flag m_opened;
    int m_handle = -1;
};

// One file opened for reading by its native name, as the probe needs it: the open never waits
// (a FIFO or a device is opened without blocking and then refused), the type is checked on the
// open handle, so a file swapped for something else after the walk is never read, and reads go
// to an offset without moving a file position. One variant per platform (POSIX and Win32).
class ReadOnlyFile {
public:
    enum class Status {
        Open, // a regular file, open for reading
        NotRegular, // opened, but a FIFO, device, socket or folder: closed again, never read
        Failed, // could not be opened: error() says why
    };

    explicit ReadOnlyFile(const std::filesystem::path& path);
    // The same by the name's native text, which need not be parsed into a path first.
    explicit ReadOnlyFile(const std::filesystem::path::string_type& native);
    // The same by the name relative to folder where it has a handle, else by the whole native
    // path (of which name is the end, from nameAt on).
    ReadOnlyFile(FileFolder* folder, const std::filesystem::path::string_type& native, std::size_t nameAt);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    [[nodiscard]] Status status() const { return m_status; }
    [[nodiscard]] bool isOpen() const { return m_status == Status::Open; }
    [[nodiscard]] std::error_code error() const { return m_error; }
    // Size in bytes when open, else -1.
    [[nodiscard]] std::int64_t size() const { return m_size; }

    // Reads up to buffer.size() bytes at offset, going on after a short read; returns how many
    // were read (fewer at the end of the file, 0 on an error).
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer);

private:
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    Status m_status = Status::Failed;
    std::error_code m_error;
    std::int64_t m_size = -1;
};

} // namespace cmcheck
