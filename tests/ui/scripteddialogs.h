#pragma once

#include "ui/dialogs.h"

#include <QStringList>

namespace cmcheck::test {

// Answers the window's dialogs from a script and records every text shown. A folder dialog
// with no answer queued is cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    void answerFolder(const QString& folder) { m_folders << folder; }

    [[nodiscard]] const QStringList& folderTitles() const { return m_folderTitles; }
    [[nodiscard]] const QStringList& messages() const { return m_messages; }

    [[nodiscard]] QString chooseFolder(QWidget* parent, const QString& title) override;
    void showMessage(QWidget* parent, const QString& text) override;

private:
    QStringList m_folders;
    QStringList m_folderTitles;
    QStringList m_messages;
};

} // namespace cmcheck::test
