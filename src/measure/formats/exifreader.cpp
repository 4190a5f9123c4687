#include "exifreader.h"

namespace cmcheck {

ExifFacts readExif(std::span<const std::uint8_t> block)
{
    (void)block;
    return {};
}

} // namespace cmcheck
