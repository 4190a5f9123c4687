#include "formatreader.h"

namespace cmcheck {

bool isJpeg(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readJpeg(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
