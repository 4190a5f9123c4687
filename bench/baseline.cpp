// The yardstick for the scan: walks the same tree on one thread (files of names beginning
// with "." and dot folders left out, as the scan does) and reads the first 64 KiB of every
// file. Prints the number of files and the bytes read.
//
//   cmcheck-baseline DIR

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cmcheck-baseline DIR\n");
        return 2;
    }
    static std::array<char, 64 * 1024> buffer {};
    long long files = 0;
    long long bytes = 0;
    std::error_code error;
    fs::recursive_directory_iterator entry(argv[1], fs::directory_options::skip_permission_denied, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const bool isFolder = entry->is_directory(error);
        if (!name.empty() && name.front() == '.') {
            if (isFolder)
                entry.disable_recursion_pending();
            continue;
        }
        if (isFolder || !entry->is_regular_file(error))
            continue;
        if (std::FILE* file = std::fopen(entry->path().c_str(), "rb")) {
            bytes += static_cast<long long>(std::fread(buffer.data(), 1, buffer.size(), file));
            std::fclose(file);
        }
        ++files;
    }
    std::printf("%lld files, %lld bytes read\n", files, bytes);
    return 0;
}
