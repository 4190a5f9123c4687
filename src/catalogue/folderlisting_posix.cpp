#include "folderlisting.h"

#include <QByteArray>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cmcheck {

QString displayName(const NativeName& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

FolderListing::FolderListing(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = std::error_code(errno, std::generic_category());
        return;
    }
    struct stat info { };
#ifdef __linux__
    // Listed with getdents64 into a buffer on the stack: glibc's DIR would allocate 32 KiB for
    // every folder, and a folder's files cost less to list than that allocation.
    if (::fstat(fd, &info) != 0) {
        m_error = std::error_code(errno, std::generic_category());
        ::close(fd);
        return;
    }
    m_handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)); // NOLINT(performance-no-int-to-ptr)
#else
    DIR* dir = nullptr;
    if (::fstat(fd, &info) != 0 || (dir = ::fdopendir(fd)) == nullptr) {
        m_error = std::error_code(errno, std::generic_category());
        ::close(fd);
        return;
    }
    m_handle = dir;
#endif
    m_identity = { static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), 0 };
    m_open = true;
}

FolderListing::~FolderListing()
{
    if (!m_open)
        return;
#ifdef __linux__
    ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(m_handle)));
#else
    ::closedir(static_cast<DIR*>(m_handle));
#endif
}

namespace {

    // One entry as the listing gives it: what it is and whether it is kept (see read()).
    std::optional<FolderEntry::Kind> kindOf(int folder, const char* name, unsigned char type)
    {
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            return std::nullopt;
        switch (type) {
        case DT_REG:
            return FolderEntry::Kind::File;
        case DT_DIR:
            return FolderEntry::Kind::Folder;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Where a link leads, or what the file system did not say: one look-up.
            struct stat info { };
            if (::fstatat(folder, name, &info, 0) != 0)
                return std::nullopt; // a broken link, or one that leads nowhere readable: no file
            if (S_ISDIR(info.st_mode))
                return FolderEntry::Kind::Folder;
            if (!S_ISREG(info.st_mode))
                return std::nullopt;
            return FolderEntry::Kind::File;
        }
        default:
            return std::nullopt; // FIFO, socket, device
        }
    }

} // namespace

bool FolderListing::read(std::vector<FolderEntry>& entries)
{
    if (!m_open)
        return false;
#ifdef __linux__
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(m_handle));
    alignas(dirent64) std::array<char, 16 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_error = std::error_code(errno, std::generic_category());
            return false;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            if (const std::optional<FolderEntry::Kind> kind = kindOf(fd, entry->d_name, entry->d_type))
                entries.push_back({ NativeName(entry->d_name), *kind, false });
        }
    }
#else
    auto* dir = static_cast<DIR*>(m_handle);
    const int fd = ::dirfd(dir);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            if (errno == 0)
                return true;
            m_error = std::error_code(errno, std::generic_category());
            return false;
        }
        if (const std::optional<FolderEntry::Kind> kind = kindOf(fd, entry->d_name, entry->d_type))
            entries.push_back({ NativeName(entry->d_name), *kind, false });
    }
#endif
}

} // namespace cmcheck
