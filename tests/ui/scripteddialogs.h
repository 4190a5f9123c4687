#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace cmcheck::test {

// Answers the window's dialogs from a script and records every text shown. A folder dialog
// with no answer queued is cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    void answerFolder(const QString& folder) { m_folders << folder; }
    // Runs while each message is up, before the operator closes it.
    void whileMessageShown(std::function<void(const QString&)> look) { m_whileShown = std::move(look); }

    [[nodiscard]] const QStringList& folderTitles() const { return m_folderTitles; }
    [[nodiscard]] const QStringList& messages() const { return m_messages; }
    // The kind of each message, in the same order.
    [[nodiscard]] const QList<MessageKind>& messageKinds() const { return m_kinds; }

    using Dialogs::showMessage;
    [[nodiscard]] QString chooseFolder(QWidget* parent, const QString& title) override;
    void showMessage(QWidget* parent, const QString& text, MessageKind kind) override;

private:
    QStringList m_folders;
    QStringList m_folderTitles;
    QStringList m_messages;
    QList<MessageKind> m_kinds;
    std::function<void(const QString&)> m_whileShown;
};

} // namespace cmcheck::test
