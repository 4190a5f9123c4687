#pragma once

#include "ui/desktop.h"

#include <QList>
#include <QStringList>

namespace cmcheck::test {

// Records what the window hands to the file manager and the browser.
class RecordingDesktop final : public Desktop {
public:
    [[nodiscard]] const QStringList& revealed() const { return m_revealed; }
    [[nodiscard]] const QList<QUrl>& opened() const { return m_opened; }

    void revealFile(const QString& path) override { m_revealed << path; }
    void openAddress(const QUrl& address) override { m_opened << address; }

private:
    QStringList m_revealed;
    QList<QUrl> m_opened;
};

} // namespace cmcheck::test
