/*
 * Wraps an open C stream in a write-only QFile the caller owns.
 */
#include "standardstreams.h"

#include <QFile>

namespace cmcheck {

std::unique_ptr<QIODevice> openStandardStream(std::FILE* stream)
{
    auto file = std::make_unique<QFile>();
    file->open(stream, QIODevice::WriteOnly);
    return file;
}

} // namespace cmcheck
