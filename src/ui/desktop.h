#pragma once

#include <QString>
#include <QUrl>

namespace cmcheck {

// The programs of the desktop that the window hands work to. Neither reports back: a file
// manager or browser that cannot be started changes nothing.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Shows the file selected in the system file manager.
    virtual void revealFile(const QString& path) = 0;
    // Opens the address in the system web browser.
    virtual void openAddress(const QUrl& address) = 0;
};

} // namespace cmcheck
