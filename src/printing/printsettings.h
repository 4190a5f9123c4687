#pragma once

#include <QString>

namespace cmcheck {

// The print files' settings, kept in cmcheck.ini under [print]: the resolution a print is
// written at (ppi, default 300) and its JPEG quality (quality, default 95). A stored value that
// is no whole number in range leaves the default.
struct PrintSettings {
    static constexpr int DEFAULT_PPI = 300;
    static constexpr int DEFAULT_QUALITY = 95;
    static constexpr int LARGEST_PPI = 10000;

    int ppi = DEFAULT_PPI;
    int quality = DEFAULT_QUALITY;
};

// The settings of cmcheck.ini in dataDir; the defaults when it has none. Never creates the file.
[[nodiscard]] PrintSettings loadPrintSettings(const QString& dataDir);

} // namespace cmcheck
