// The raw floor beside the baseline: the least any walk and read of a tree costs from user
// space, on one thread. Each folder is opened relative to its parent (openat) and listed with
// getdents64 as the kernel gives its entries (no sorting, types from the entries, a look-up only
// for a link or an entry of unknown type); each file is opened relative to its folder, read
// once (one 64 KiB read) and closed. Names beginning with "." are left out, folders too, as the
// scan does; a folder reached through a link is not walked. Prints the number of files and the bytes read.
// Linux only.
//
//   cmcheck-rawfloor DIR

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::array<char, 64 * 1024> g_block {};
long long g_files = 0;
long long g_bytes = 0;

// One folder's entries, as getdents64 writes them (linux_dirent64).
struct RawEntry {
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

void walk(int folder)
{
    // The whole listing first, so that no more than one folder per level is open while files are read.
    std::vector<char> listing;
    std::array<char, 32 * 1024> chunk {};
    for (;;) {
        const long got = ::syscall(SYS_getdents64, folder, chunk.data(), chunk.size());
        if (got <= 0)
            break;
        listing.insert(listing.end(), chunk.data(), chunk.data() + got);
    }
    std::vector<const char*> folders;
    for (std::size_t at = 0; at < listing.size();) {
        RawEntry entry {};
        std::memcpy(&entry, listing.data() + at, offsetof(RawEntry, name));
        const char* name = listing.data() + at + offsetof(RawEntry, name);
        at += entry.length;
        if (name[0] == '.')
            continue; // ".", "..", and the dot files and folders the scan leaves out
        unsigned char type = entry.type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // What the entry leads to: a file through a link is read, a folder through one is
            // not walked (no loop check here; the corpora hold no links).
            struct stat info { };
            if (::fstatat(folder, name, &info, 0) != 0)
                continue;
            type = S_ISREG(info.st_mode)                        ? DT_REG
                : (S_ISDIR(info.st_mode) && type == DT_UNKNOWN) ? DT_DIR
                                                                : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            folders.push_back(name);
        } else if (type == DT_REG) {
            const int file = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
            if (file >= 0) {
                const ssize_t got = ::read(file, g_block.data(), g_block.size());
                if (got > 0)
                    g_bytes += got;
                ::close(file);
            }
            ++g_files;
        }
    }
    for (const char* name : folders) {
        const int below = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (below < 0)
            continue;
        walk(below);
        ::close(below);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cmcheck-rawfloor DIR\n");
        return 2;
    }
    const int root = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        std::perror(argv[1]);
        return 1;
    }
    walk(root);
    ::close(root);
    std::printf("%lld files, %lld bytes read\n", g_files, g_bytes);
    return 0;
}
