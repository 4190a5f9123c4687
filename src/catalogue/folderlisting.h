#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace cmcheck {

// A file or folder name as the file system holds it: bytes on POSIX (not necessarily valid
// UTF-8), UTF-16 on Windows. Files are opened by this name, never by a text made from it.
using NativeName = std::filesystem::path::string_type;

// The name as text for the list; a name that is not valid in the system's encoding shows with
// replacement characters.
[[nodiscard]] QString displayName(const NativeName& name);

// What identifies a folder however it is reached: device and inode, or volume and file ID
// (128 bits on Windows: fileHigh holds the upper half, 0 elsewhere).
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t fileHigh = 0;

    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

struct FolderEntry {
    enum class Kind { File, Folder };
    NativeName name;
    Kind kind = Kind::File; // what the entry leads to, links followed
    bool hidden = false; // hidden by the platform's own mark (a leading "." is the walk's rule)
};

// One folder open for listing. The type of each entry comes from the listing itself where the
// file system gives it, so a folder of files costs its listing and no call per file; only links
// and entries of unknown type are looked up. FIFOs, sockets, devices and broken links are left
// out (they hold no picture, and opening a FIFO would block). One variant per platform.
class FolderListing {
public:
    explicit FolderListing(const std::filesystem::path& folder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] std::error_code error() const { return m_error; }
    [[nodiscard]] FolderIdentity identity() const { return m_identity; }

    // Every file and folder in it but "." and "..", in the order the file system gives them; false
    // (with error()) when the listing broke off, the entries read so far kept.
    bool read(std::vector<FolderEntry>& entries);

private:
    void* m_handle = nullptr; // the platform's open folder
    bool m_open = false;
    std::error_code m_error;
    FolderIdentity m_identity;
};

} // namespace cmcheck
