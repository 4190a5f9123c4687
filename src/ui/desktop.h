#pragma once

#include <QString>
#include <QUrl>

namespace cmcheck {

// The programs of the desktop that the window hands work to. Each says whether the work was
// handed over; what the program then does is its own affair.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Shows the file selected in the system file manager; false when no file manager took it.
    [[nodiscard]] virtual bool revealFile(const QString& path) = 0;
    // Opens the address in the system web browser; false when no browser took it.
    [[nodiscard]] virtual bool openAddress(const QUrl& address) = 0;
};

} // namespace cmcheck
