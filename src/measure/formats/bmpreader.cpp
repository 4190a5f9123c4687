#include "formatreader.h"

namespace cmcheck {

bool isBmp(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readBmp(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
