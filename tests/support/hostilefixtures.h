#pragma once

#include "casename.h"
#include "measure/proberesult.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cmcheck::test {

// A file built to make a probe spend time or memory: a header that names hundreds of large
// blocks, a hundred thousand chunks before the picture, a chunk that declares gigabytes.
struct HostileFixture {
    std::string name;
    QByteArray (*bytes)(); // built on demand: some are megabytes
    // Written to disk, the file is extended by a hole to this size (0: as built), so that what
    // a chunk declares is really there, at no cost on disk.
    std::int64_t sparseSize = 0;
    std::optional<ProbeResult> expected {}; // empty: the probe fails
    std::int64_t maxBytesRead = 0; // what the probe may read of it from memory
};
CMCHECK_PRINT_AS_NAME(HostileFixture)

[[nodiscard]] std::vector<HostileFixture> hostileFixtures();

} // namespace cmcheck::test
