/*
 * Lists one folder through the Win32 find calls and identifies it by volume and file ID. The
 * constructor does the fallible opening: it reads the identity from a short-lived handle, then
 * starts the search, whose first result is already fetched at that point. That result and the find
 * handle wait in a heap-allocated search state, which the listing keeps as an untyped pointer
 * until its destructor frees it. Reading then drains the search in one call, resolving links on
 * the way, and stores an error code if it breaks off.
 */
#include "folderlisting.h"
#include "measure/win32path_win.h"

#include <cstring>
#include <memory>
#include <optional>

#include <windows.h>

namespace cmcheck {

namespace {

    // Must run before any other Win32 call, since that call may overwrite the thread's last error.
    std::error_code lastError() { return { static_cast<int>(::GetLastError()), std::system_category() }; }

    struct Search {
        std::filesystem::path folder;
        // Stays invalid when the search matched nothing; reading then yields no entries and
        // closing is skipped.
        HANDLE find = INVALID_HANDLE_VALUE;
        // FindFirstFileExW both opens the search and delivers its first entry, so that entry is
        // kept here until the listing is read.
        WIN32_FIND_DATAW first {};
        bool firstTaken = false;
    };

    // The volume and file ID of an open file or folder: the 128-bit ID where the system gives it
    // (ReFS needs all of it), else the 64-bit index.
    bool identityOf(HANDLE handle, FolderIdentity& identity)
    {
        FILE_ID_INFO id {};
        if (::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
            std::uint64_t low = 0;
            std::uint64_t high = 0;
            std::memcpy(&low, id.FileId.Identifier, sizeof low);
            std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
            // The 16 ID bytes are split into two 64-bit halves, copied with memcpy because the
            // byte array need not be aligned for them.
            identity = { id.VolumeSerialNumber, low, high };
            return true;
        }
        BY_HANDLE_FILE_INFORMATION info {};
        if (!::GetFileInformationByHandle(handle, &info))
            return false;
        // The index arrives as two 32-bit halves: high 1 and low 2 give 0x100000002. The upper
        // half of the identity stays 0 in this form.
        identity = { info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32U) | info.nFileIndexLow, 0 };
        return true;
    }

    // Where a link (a reparse point) leads: a file, a folder, or nowhere (a broken link, or one to
    // something that is neither), by opening what it points to.
    std::optional<FolderEntry::Kind> kindBehindLink(const std::filesystem::path& path)
    {
        const std::wstring name = win32Path(path);
        // Without FILE_FLAG_OPEN_REPARSE_POINT the open goes through the link to its target, and a
        // target that is a folder opens only with FILE_FLAG_BACKUP_SEMANTICS.
        const HANDLE handle = ::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::optional<FolderEntry::Kind> kind;
        FILE_BASIC_INFO basic {};
        // A target that is not on a disk, such as a pipe, leaves the kind empty, as does a failed
        // attribute query.
        if (::GetFileType(handle) == FILE_TYPE_DISK
            && ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
            kind = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FolderEntry::Kind::Folder
                                                                          : FolderEntry::Kind::File;
        }
        ::CloseHandle(handle);
        return kind;
    }

} // namespace

QString displayName(const NativeName& name) { return QString::fromStdWString(name); }

FolderListing::FolderListing(const std::filesystem::path& folder)
{
    // The folder's volume and file ID, from a handle on the folder itself.
    const std::wstring name = win32Path(folder);
    // Backup semantics are required to get a handle on a folder. The wide sharing flags let others
    // go on reading, writing, renaming or deleting while it is open.
    const HANDLE handle = ::CreateFileW(name.c_str(), FILE_LIST_DIRECTORY,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_error = lastError();
        return;
    }
    const bool known = identityOf(handle, m_identity);
    // The error is taken before CloseHandle, which could replace it.
    if (!known)
        m_error = lastError();
    ::CloseHandle(handle);
    if (!known)
        return;

    auto search = std::make_unique<Search>();
    search->folder = folder;
    const std::wstring pattern = win32Path(folder / L"*");
    search->find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &search->first, FindExSearchNameMatch,
        nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // No match at all counts as an empty folder, not a failure: the listing still opens, with an
    // invalid find handle.
    if (search->find == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        m_error = lastError();
        return;
    }
    // Ownership passes to m_handle only once nothing can fail any more; on the earlier return the
    // unique_ptr frees the search.
    m_handle = search.release();
    m_open = true;
}

FolderListing::~FolderListing()
{
    auto* search = static_cast<Search*>(m_handle);
    if (search == nullptr)
        return;
    if (search->find != INVALID_HANDLE_VALUE)
        ::FindClose(search->find);
    delete search;
}

bool FolderListing::read(std::vector<FolderEntry>& entries)
{
    auto* search = static_cast<Search*>(m_handle);
    // m_open is tested first because the search pointer is null when the constructor failed. An
    // open listing without a find handle returns true with no entries.
    if (!m_open || search->find == INVALID_HANDLE_VALUE)
        return m_open;
    WIN32_FIND_DATAW data {};
    for (;;) {
        // The stored first entry is used once, before any FindNextFileW call; otherwise it would
        // be missing from the result.
        if (!search->firstTaken) {
            data = search->first;
            search->firstTaken = true;
        } else if (!::FindNextFileW(search->find, &data)) {
            if (::GetLastError() == ERROR_NO_MORE_FILES)
                return true;
            m_error = lastError();
            // Entries appended before the failure stay in the caller's vector.
            return false;
        }
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const DWORD attributes = data.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
            continue;
        FolderEntry::Kind kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FolderEntry::Kind::Folder
                                                                              : FolderEntry::Kind::File;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // A link is followed, as on POSIX; a broken one is left out.
            const std::optional<FolderEntry::Kind> behind = kindBehindLink(search->folder / name);
            if (!behind)
                continue;
            kind = *behind;
        }
        // The hidden flag is that of the entry itself, so for a link it describes the link and not
        // its target.
        entries.push_back({ name, kind, (attributes & FILE_ATTRIBUTE_HIDDEN) != 0 });
    }
}

} // namespace cmcheck
