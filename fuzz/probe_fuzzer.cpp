// Feeds arbitrary bytes to the picture probe: every reader must give a result (ok or not)
// without crashing, hanging or reading out of bounds.
#include "measure/bytesource.h"
#include "measure/pictureprobe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cmcheck::MemoryByteSource source({ data, size });
    const cmcheck::ProbeResult result = cmcheck::probeSource(source);
    if (result.ok
        && (result.widthPx <= 0 || result.heightPx <= 0 || !(result.dpiX > 0.0F) || !(result.dpiY > 0.0F)))
        __builtin_trap(); // a successful probe always has a size and a resolution
    return 0;
}
