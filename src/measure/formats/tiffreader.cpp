#include "formatreader.h"

namespace cmcheck {

bool isTiff(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readTiff(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
