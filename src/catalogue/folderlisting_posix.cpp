/*
 * Lists one folder through a POSIX directory stream. The constructor opens a descriptor, takes the
 * folder's identity from it and wraps it in the stream; read then runs through the stream once,
 * and the destructor closes it. Identity and entries come from the same descriptor, so they
 * describe the same folder even if its path is renamed meanwhile.
 */
#include "folderlisting.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cmcheck {

QString displayName(const NativeName& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

FolderListing::FolderListing(const std::filesystem::path& folder)
{
    // O_DIRECTORY makes the open fail for anything that is not a folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = std::error_code(errno, std::generic_category());
        return;
    }
    struct stat info { };
    DIR* dir = nullptr;
    if (::fstat(fd, &info) != 0 || (dir = ::fdopendir(fd)) == nullptr) {
        // Saved before close, which may change errno. The descriptor is closed by hand only here;
        // once fdopendir succeeds it belongs to the stream, and closedir closes it.
        m_error = std::error_code(errno, std::generic_category());
        ::close(fd);
        return;
    }
    m_identity = { static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), 0 };
    m_handle = dir;
    m_open = true;
}

FolderListing::~FolderListing()
{
    if (m_handle != nullptr)
        ::closedir(static_cast<DIR*>(m_handle));
}

bool FolderListing::read(std::vector<FolderEntry>& entries)
{
    if (!m_open)
        return false;
    auto* dir = static_cast<DIR*>(m_handle);
    const int fd = ::dirfd(dir);
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before every call.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            if (errno == 0)
                return true;
            m_error = std::error_code(errno, std::generic_category());
            return false;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        FolderEntry::Kind kind = FolderEntry::Kind::File;
        switch (entry->d_type) {
        case DT_REG:
            break;
        case DT_DIR:
            kind = FolderEntry::Kind::Folder;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Where a link leads, or what the file system did not say: one look-up.
            struct stat info { };
            // Looked up relative to the open folder; flags 0 follow a link to its target.
            if (::fstatat(fd, name, &info, 0) != 0)
                continue; // a broken link, or one that leads nowhere readable: no file
            if (S_ISDIR(info.st_mode))
                kind = FolderEntry::Kind::Folder;
            else if (!S_ISREG(info.st_mode))
                continue;
            break;
        }
        default:
            continue; // FIFO, socket, device
        }
        // The name is copied here, since the next readdir may overwrite the entry.
        entries.push_back({ NativeName(name), kind, false });
    }
}

} // namespace cmcheck
