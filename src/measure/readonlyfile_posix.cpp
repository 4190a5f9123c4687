#include "readonlyfile.h"

#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cmcheck {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : ReadOnlyFile(path.native())
{
}

FileFolder::FileFolder(std::filesystem::path::string_type native)
    : m_native(std::move(native))
{
}

FileFolder::~FileFolder()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

int FileFolder::handle()
{
    std::call_once(m_opened, [this] {
#ifdef O_PATH
        constexpr int FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC; // for look-ups only
#else
        constexpr int FLAGS = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;
#endif
        m_handle = ::open(m_native.c_str(), FLAGS);
    });
    return m_handle;
}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path::string_type& native)
    : ReadOnlyFile(nullptr, native, 0)
{
}

ReadOnlyFile::ReadOnlyFile(
    FileFolder* folder, const std::filesystem::path::string_type& native, std::size_t nameAt)
{
    // Non-blocking, so a FIFO (or a link to one) does not wait for a writer; no controlling
    // terminal from a device.
    constexpr int FLAGS = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // A path too long to open whole is refused as before, though its folder would take the name:
    // the rest of the program (copies, previews) opens files by their whole paths.
    const bool relative = folder != nullptr && nameAt < native.size() && native.size() < PATH_MAX;
    const int at = relative ? folder->handle() : -1;
    m_fd = at >= 0 ? ::openat(at, native.c_str() + nameAt, FLAGS) : ::open(native.c_str(), FLAGS);
    if (m_fd < 0) {
        m_error = std::error_code(errno, std::generic_category());
        return;
    }
    struct stat info { };
    if (::fstat(m_fd, &info) != 0) {
        m_error = std::error_code(errno, std::generic_category());
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        m_status = Status::NotRegular;
        return;
    }
    m_size = static_cast<std::int64_t>(info.st_size);
    m_status = Status::Open;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer)
{
    if (m_fd < 0 || offset < 0)
        return 0;
    std::size_t done = 0;
    // A read may return less than asked (network files): go on until done or at the end.
    while (done < buffer.size()) {
        const ssize_t got = ::pread(m_fd, buffer.data() + done, buffer.size() - done,
            static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

} // namespace cmcheck
