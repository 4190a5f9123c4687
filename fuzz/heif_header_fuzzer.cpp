// Feeds arbitrary bytes to the HEIF box reader, which decides what libheif may ever be handed:
// it must end within the probe's budget, and a header it passes as decodable must be within
// the decode budget, its references sound.
#include "measure/bytesource.h"
#include "measure/formats/heifheader.h"
#include "measure/probebudget.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cmcheck::MemoryByteSource source({ data, size });
    const cmcheck::HeifHeader header = cmcheck::readHeifHeader(source);
    if (header.ok && (header.width <= 0 || header.height <= 0))
        __builtin_trap(); // a header read whole always has a size
    if (cmcheck::isDecodable(header)
        && (!header.ok || !header.soundReferences
            || header.codedImages > cmcheck::HeifDecodeBudget::CODED_IMAGES
            || header.codedPixels > cmcheck::HeifDecodeBudget::CODED_PIXELS
            || header.outputPixels > cmcheck::HeifDecodeBudget::OUTPUT_PIXELS))
        __builtin_trap();
    if (source.bytesRead() > cmcheck::ProbeBudget::BYTES || source.skips() > cmcheck::ProbeBudget::SKIPS + 1)
        __builtin_trap();
    return 0;
}
