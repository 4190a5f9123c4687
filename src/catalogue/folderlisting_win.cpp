#include "folderlisting.h"

#include <memory>

#include <windows.h>

namespace cmcheck {

namespace {

    std::error_code lastError() { return { static_cast<int>(::GetLastError()), std::system_category() }; }

    struct Search {
        HANDLE find = INVALID_HANDLE_VALUE;
        WIN32_FIND_DATAW first {};
        bool firstTaken = false;
    };

} // namespace

QString displayName(const NativeName& name) { return QString::fromStdWString(name); }

FolderListing::FolderListing(const std::filesystem::path& folder)
{
    // The folder's volume and file ID, from a handle on the folder itself.
    const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_error = lastError();
        return;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    if (!known)
        m_error = lastError();
    ::CloseHandle(handle);
    if (!known)
        return;
    m_identity = { info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32U) | info.nFileIndexLow };

    auto search = std::make_unique<Search>();
    search->find = ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &search->first,
        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search->find == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        m_error = lastError();
        return;
    }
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
    if (!m_open || search->find == INVALID_HANDLE_VALUE)
        return m_open;
    WIN32_FIND_DATAW data {};
    for (;;) {
        if (!search->firstTaken) {
            data = search->first;
            search->firstTaken = true;
        } else if (!::FindNextFileW(search->find, &data)) {
            if (::GetLastError() == ERROR_NO_MORE_FILES)
                return true;
            m_error = lastError();
            return false;
        }
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const DWORD attributes = data.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
            continue;
        const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back({ name, folder ? FolderEntry::Kind::Folder : FolderEntry::Kind::File,
            (attributes & FILE_ATTRIBUTE_HIDDEN) != 0 });
    }
}

} // namespace cmcheck
