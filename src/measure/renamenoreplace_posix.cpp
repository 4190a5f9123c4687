#include "renamenoreplace.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace cmcheck {

std::error_code renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return { errno, std::generic_category() };
#endif
    // File systems without that rename (some network shares): a hard link fails just the same
    // when the name is taken.
    if (link(source.constData(), target.constData()) != 0)
        return { errno, std::generic_category() };
    unlink(source.constData());
    return {};
}

} // namespace cmcheck
