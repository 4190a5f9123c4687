#include "formatreader.h"

namespace cmcheck {

bool isWebp(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readWebp(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
