#pragma once

#include "desktop.h"

namespace cmcheck {

// The system's own file manager and browser. A path is always handed over as one argument,
// never through a shell.
class DesktopPlatform final : public Desktop {
public:
    bool revealFile(const QString& path) override;
    bool openAddress(const QUrl& address) override;
};

} // namespace cmcheck
