#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <string>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cmcheck::test {

// Folders nested below root until their path is just short of what the system allows, made
// and removed by relative names (a whole path that long cannot be used). The deepest folder
// can still be listed, but the file and the folder inside it cannot be reached by their paths:
// FILE_NAME and FOLDER_NAME push them past the limit. Empty deepest() where the platform
// gives no such limit to test against.
class TooLongPath {
public:
    static constexpr int NAME_LENGTH = 200;
    static constexpr int PATH_LIMIT = 4096;
    static constexpr int LEAF_LENGTH = 250;

    explicit TooLongPath(const QString& root)
        : m_root(root)
    {
#ifdef Q_OS_UNIX
        const std::string name(NAME_LENGTH, 'n');
        int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
        qsizetype length = root.size();
        QString shown = QDir::toNativeSeparators(root) + QDir::separator();
        // Deeper while the next folder's path still fits; then a leaf name of LEAF_LENGTH is past it.
        while (fd >= 0 && length + NAME_LENGTH + 1 < PATH_LIMIT - 10) {
            ::mkdirat(fd, name.c_str(), 0755);
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            length += NAME_LENGTH + 1;
            shown += QString::fromStdString(name) + QDir::separator();
        }
        if (fd < 0)
            return;
        const int file = ::openat(fd, fileName().c_str(), O_WRONLY | O_CREAT, 0644);
        const bool made
            = file >= 0 && ::write(file, "x", 1) == 1 && ::mkdirat(fd, folderName().c_str(), 0755) == 0;
        if (file >= 0)
            ::close(file);
        ::close(fd);
        if (made)
            m_deepest = shown;
#endif
    }

    ~TooLongPath()
    {
#ifdef Q_OS_UNIX
        const int fd = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            removeBelow(fd, std::string(NAME_LENGTH, 'n'));
            ::close(fd);
        }
#endif
    }

    TooLongPath(const TooLongPath&) = delete;
    TooLongPath& operator=(const TooLongPath&) = delete;

    // The deepest folder as a scan shows it (ending with the separator); empty when not made.
    [[nodiscard]] QString deepest() const { return m_deepest; }
    [[nodiscard]] static std::string fileName() { return std::string(LEAF_LENGTH - 4, 'f') + ".jpg"; }
    [[nodiscard]] static std::string folderName() { return std::string(LEAF_LENGTH, 'g'); }

private:
#ifdef Q_OS_UNIX
    // Removes the folder name below the open folder fd, with everything in it.
    static void removeBelow(int fd, const std::string& name)
    {
        const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        if (inner >= 0) {
            DIR* dir = ::fdopendir(inner);
            if (dir != nullptr) {
                for (const dirent* entry = ::readdir(dir); entry != nullptr; entry = ::readdir(dir)) {
                    const std::string child = entry->d_name;
                    if (child == "." || child == "..")
                        continue;
                    if (::unlinkat(inner, child.c_str(), 0) != 0)
                        removeBelow(inner, child);
                }
                ::closedir(dir);
            } else {
                ::close(inner);
            }
        }
        ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
#endif

    QString m_root;
    QString m_deepest;
};

} // namespace cmcheck::test
