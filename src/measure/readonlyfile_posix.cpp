#include "readonlyfile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cmcheck {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
    : ReadOnlyFile(path.native())
{
}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path::string_type& native)
{
    // Non-blocking, so a FIFO (or a link to one) does not wait for a writer; no controlling
    // terminal from a device.
    m_fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
