// Runs the fuzz target over the hostile fixtures (a directory naming hundreds of large blocks,
// a hundred thousand chunks, chunks that declare gigabytes) from memory: the target itself
// traps on a probe beyond its byte or step budget; this checks what the probe allocates.
#include "allocationmeter.h"
#include "hostilefixtures.h"
#include "measure/probebudget.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main()
{
    // The bound the fuzzer runs under (-malloc_limit_mb) and the peak aimed at for one probe.
    constexpr std::size_t LARGEST_ALLOCATION = cmcheck::ProbeBudget::LIBRARY_ALLOCATION;
    constexpr std::size_t PEAK = std::size_t { 64 } * 1024 * 1024;
    int failures = 0;
    for (const cmcheck::test::HostileFixture& fixture : cmcheck::test::hostileFixtures()) {
        const QByteArray bytes = fixture.bytes();
        std::size_t largest = 0;
        std::size_t peak = 0;
        {
            const cmcheck::test::AllocationMeter meter;
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                static_cast<std::size_t>(bytes.size()));
            largest = meter.largestRequest();
            peak = meter.peakBytes();
        }
        const bool within = largest <= LARGEST_ALLOCATION && peak <= PEAK;
        std::printf("%-45s largest allocation %9zu  peak %9zu  %s\n", fixture.name.c_str(), largest, peak,
            within ? "ok" : "OVER BUDGET");
        failures += within ? 0 : 1;
    }
    if (!cmcheck::test::AllocationMeter::isCounting())
        std::printf("allocations are not counted in this build (sanitizer or not glibc)\n");
    return failures == 0 ? 0 : 1;
}
