#pragma once

#include "ui/desktop.h"

#include <QList>
#include <QStringList>

namespace cmcheck::test {

// Records what the window hands to the file manager and the browser; with fail set, neither
// program takes anything (a desktop without a browser or file manager).
class RecordingDesktop final : public Desktop {
public:
    bool fail = false;

    [[nodiscard]] const QStringList& revealed() const { return m_revealed; }
    [[nodiscard]] const QList<QUrl>& opened() const { return m_opened; }

    bool revealFile(const QString& path) override
    {
        m_revealed << path;
        return !fail;
    }
    bool openAddress(const QUrl& address) override
    {
        m_opened << address;
        return !fail;
    }

private:
    QStringList m_revealed;
    QList<QUrl> m_opened;
};

} // namespace cmcheck::test
