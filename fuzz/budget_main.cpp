// Runs a fuzz target over the hostile fixtures (a directory naming hundreds of large blocks,
// a hundred thousand chunks, chunks that declare gigabytes, progressive JPEGs that claim
// 50000 x 50000 pixels in a few bytes) from memory, and checks what each run allocates: the
// target itself traps on what it must never do. Built once per target, with its peak
// (CMCHECK_BUDGET_PEAK_MIB) and largest single allocation (CMCHECK_BUDGET_LARGEST_MIB).
#include "allocationmeter.h"
#include "hostilefixtures.h"
#include "jpegfixtures.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main()
{
    constexpr std::size_t MIB = std::size_t { 1024 } * 1024;
    constexpr std::size_t PEAK = std::size_t { CMCHECK_BUDGET_PEAK_MIB } * MIB;
    constexpr std::size_t LARGEST = std::size_t { CMCHECK_BUDGET_LARGEST_MIB } * MIB;

    std::vector<std::pair<std::string, QByteArray>> inputs;
    for (const cmcheck::test::HostileFixture& fixture : cmcheck::test::hostileFixtures())
        inputs.emplace_back(fixture.name, fixture.bytes());
    inputs.emplace_back(
        "progressive_jpeg_claiming_50000_by_50000", cmcheck::test::progressiveJpegClaiming(50000, 50000));
    inputs.emplace_back(
        "progressive_jpeg_claiming_15000_by_15000", cmcheck::test::progressiveJpegClaiming(15000, 15000));

    int failures = 0;
    for (const auto& [name, bytes] : inputs) {
        std::size_t largest = 0;
        std::size_t peak = 0;
        {
            const cmcheck::test::AllocationMeter meter;
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                static_cast<std::size_t>(bytes.size()));
            largest = meter.largestRequest();
            peak = meter.peakBytes();
        }
        const bool within = largest <= LARGEST && peak <= PEAK;
        std::printf("%-45s largest allocation %10zu  peak %10zu  %s\n", name.c_str(), largest, peak,
            within ? "ok" : "OVER BUDGET");
        failures += within ? 0 : 1;
    }
    if (!cmcheck::test::AllocationMeter::isCounting())
        std::printf("allocations are not counted in this build (sanitizer or not glibc)\n");
    return failures == 0 ? 0 : 1;
}
