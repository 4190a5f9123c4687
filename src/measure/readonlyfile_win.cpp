#include "readonlyfile.h"
#include "win32path_win.h"

#include <algorithm>
#include <utility>

#include <windows.h>

namespace cmcheck {

namespace {

    std::error_code lastError() { return { static_cast<int>(::GetLastError()), std::system_category() }; }

} // namespace

FileFolder::FileFolder(std::filesystem::path::string_type native)
    : m_native(std::move(native))
{
}

FileFolder::~FileFolder() = default;

int FileFolder::handle() { return -1; }

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path::string_type& native)
    : ReadOnlyFile(std::filesystem::path(native))
{
}

ReadOnlyFile::ReadOnlyFile(FileFolder*, const std::filesystem::path::string_type& native, std::size_t)
    : ReadOnlyFile(native)
{
}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path)
{
    // Others may go on reading, writing and deleting; nothing here waits on a pipe's writer. A
    // folder opens too (backup semantics), so that it is refused as not a regular file, as on
    // POSIX, rather than failing as if access were denied.
    const std::wstring name = win32Path(path);
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_error = lastError();
        return;
    }
    // The type is checked on the open handle: only a disk file is read.
    LARGE_INTEGER size {};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
        ::CloseHandle(handle);
        m_status = Status::NotRegular;
        return;
    }
    FILE_BASIC_INFO basic {};
    if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
        && (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::CloseHandle(handle);
        m_status = Status::NotRegular;
        return;
    }
    m_handle = handle;
    m_size = size.QuadPart;
    m_status = Status::Open;
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_handle != nullptr)
        ::CloseHandle(static_cast<HANDLE>(m_handle));
}

std::size_t ReadOnlyFile::readAt(std::int64_t offset, std::span<std::uint8_t> buffer)
{
    if (m_handle == nullptr || offset < 0)
        return 0;
    std::size_t done = 0;
    while (done < buffer.size()) {
        // A positioned read: the offset goes in the OVERLAPPED block (the handle is synchronous).
        OVERLAPPED at {};
        const auto position = static_cast<std::uint64_t>(offset) + done;
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFU);
        at.OffsetHigh = static_cast<DWORD>(position >> 32U);
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - done, 1U << 30U));
        DWORD got = 0;
        if (!::ReadFile(static_cast<HANDLE>(m_handle), buffer.data() + done, wanted, &got, &at) || got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace cmcheck
