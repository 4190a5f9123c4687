#include "copytemporary.h"

#include <io.h>
#include <windows.h>

namespace cmcheck {

namespace {

    HANDLE nativeHandle(QFileDevice& file)
    {
        const int fd = file.handle();
        return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    }

} // namespace

bool holdTemporaryCopy(QFileDevice& file)
{
    // The handle that writes the file does not share deletion: while it is open, no clean-up
    // can remove the file.
    return nativeHandle(file) != INVALID_HANDLE_VALUE;
}

TemporaryCopyState temporaryCopyState(const QString& path)
{
    // Asking for the file unshared fails while any copy still has it open. A folder or a link
    // opens too (backup semantics, the link itself) and is then no plain file.
    const std::wstring native = path.toStdWString();
    HANDLE handle = ::CreateFileW(native.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? TemporaryCopyState::Held
                                                           : TemporaryCopyState::Unknown;
    BY_HANDLE_FILE_INFORMATION information {};
    const bool plain = ::GetFileType(handle) == FILE_TYPE_DISK
        && ::GetFileInformationByHandle(handle, &information) != 0
        && (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    ::CloseHandle(handle);
    return plain ? TemporaryCopyState::NotHeld : TemporaryCopyState::Held;
}

bool flushToStorage(QFileDevice& file)
{
    const HANDLE handle = nativeHandle(file);
    return handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle) != 0;
}

} // namespace cmcheck
