#include "formatreader.h"

namespace cmcheck {

bool isGif(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readGif(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
