#include "formatreader.h"

namespace cmcheck {

bool isHeif(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readHeif(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
