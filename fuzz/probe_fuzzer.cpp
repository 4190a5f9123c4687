// Feeds arbitrary bytes to the picture probe: every reader must give a result (ok or not)
// without crashing, hanging, reading out of bounds or spending more than the probe's budget.
#include "measure/bytesource.h"
#include "measure/pictureprobe.h"
#include "measure/probebudget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cmcheck::MemoryByteSource source({ data, size });
    const cmcheck::ProbeResult result = cmcheck::probeSource(source);
    if (result.ok
        && (result.widthPx <= 0 || result.heightPx <= 0 || !(result.dpiX > 0.0F) || !(result.dpiY > 0.0F)))
        __builtin_trap(); // a successful probe always has a size and a resolution
    // A reader stops at the first step the budget refuses; one that carries on walking would
    // stall the scan on a hostile file however its reads are limited.
    if (source.bytesRead() > cmcheck::ProbeBudget::BYTES || source.skips() > cmcheck::ProbeBudget::SKIPS + 1)
        __builtin_trap();
    return 0;
}
