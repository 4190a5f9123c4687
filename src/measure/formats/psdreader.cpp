#include "formatreader.h"

namespace cmcheck {

bool isPsd(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readPsd(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
