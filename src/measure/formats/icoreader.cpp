#include "formatreader.h"

namespace cmcheck {

bool isIco(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readIco(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
