#include "formatreader.h"

namespace cmcheck {

bool isPng(std::span<const std::uint8_t> head)
{
    (void)head;
    return false;
}

ProbeResult readPng(ByteSource& source)
{
    (void)source;
    return {};
}

} // namespace cmcheck
