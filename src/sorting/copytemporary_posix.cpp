#include "copytemporary.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cmcheck {

namespace {

    // Locks the file may not take here: another mark is no sign of another program.
    bool locksUnsupported(int error) { return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP; }

} // namespace

bool holdTemporaryCopy(QFileDevice& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return false;
#ifdef F_OFD_SETLK
    // A lock of the open file itself (not of the process), which network file systems pass on.
    struct flock whole { };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
#else
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
#endif
}

TemporaryCopyState temporaryCopyState(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return TemporaryCopyState::Unknown;
    struct stat info { };
    TemporaryCopyState state = TemporaryCopyState::Held;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
#ifdef F_OFD_GETLK
        struct flock whole { };
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_GETLK, &whole) == 0)
            state = whole.l_type == F_UNLCK ? TemporaryCopyState::NotHeld : TemporaryCopyState::Held;
        else
            state = locksUnsupported(errno) ? TemporaryCopyState::Unknown : TemporaryCopyState::Held;
#else
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            state = TemporaryCopyState::NotHeld; // closing the descriptor lets go again
        else
            state = errno == EWOULDBLOCK  ? TemporaryCopyState::Held
                : locksUnsupported(errno) ? TemporaryCopyState::Unknown
                                          : TemporaryCopyState::Held;
#endif
    }
    ::close(fd);
    return state;
}

bool flushToStorage(QFileDevice& file)
{
    const int fd = file.handle();
    if (fd < 0)
        return false;
#ifdef __APPLE__
    const int flushed = ::fsync(fd);
#else
    const int flushed = ::fdatasync(fd);
#endif
    // A file system that cannot write through says so with these; there is nothing to wait for.
    return flushed == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}

} // namespace cmcheck
