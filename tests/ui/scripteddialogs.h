#pragma once

#include "order/studiodetails.h"
#include "ui/dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace cmcheck::test {

// Answers the window's dialogs from a script and records every text shown. A folder dialog
// with no answer queued is cancelled.
class ScriptedDialogs final : public Dialogs {
public:
    void answerFolder(const QString& folder) { m_folders << folder; }
    // File dialogs take the queued answers in order; none queued is a cancel.
    void answerFile(const QString& path) { m_files << path; }
    // The quote details dialog: the texts typed in, or a cancel when none is queued.
    void answerQuoteDetails(const StudioDetails& studio, const QString& customer)
    {
        m_quoteDetails.push_back({ studio, customer });
    }
    // The item a later chooseItem picks, by its text; an item not offered, or none queued, cancels.
    void answerItem(const QString& item) { m_items << item; }
    // The answer to a later confirm; none queued declines it.
    void answerConfirm(bool yes) { m_confirms << yes; }
    // The answers to later questions before closing; none queued is a cancel.
    void answerSaveChoice(SaveChoice choice) { m_saveChoices << choice; }
    // The answers to later yes-or-no questions; none queued is a no.
    void answerYesNo(bool yes) { m_yesNo << yes; }
    // Runs while each message is up, before the operator closes it.
    void whileMessageShown(std::function<void(const QString&)> look) { m_whileShown = std::move(look); }

    [[nodiscard]] const QStringList& folderTitles() const { return m_folderTitles; }
    [[nodiscard]] const QStringList& fileTitles() const { return m_fileTitles; }
    // What the quote details dialog showed when it opened, each time.
    [[nodiscard]] const std::vector<StudioDetails>& studiosShown() const { return m_studiosShown; }
    // The folder each dialog opened at, in order.
    [[nodiscard]] const QStringList& folderStarts() const { return m_folderStarts; }
    // Every list of items offered, in order.
    [[nodiscard]] const QList<QStringList>& itemsOffered() const { return m_offered; }
    [[nodiscard]] const QStringList& messages() const { return m_messages; }
    // The texts of the questions asked (askToSave and askYesNo), in order.
    [[nodiscard]] const QStringList& questions() const { return m_questions; }
    // The name each save dialog suggested, in order.
    [[nodiscard]] const QStringList& suggestedFiles() const { return m_suggested; }
    // The kind of each message, in the same order.
    [[nodiscard]] const QList<MessageKind>& messageKinds() const { return m_kinds; }

    using Dialogs::showMessage;
    [[nodiscard]] QString chooseFolder(
        QWidget* parent, const QString& title, const QString& startFolder) override;
    [[nodiscard]] std::optional<qsizetype> chooseItem(
        QWidget* parent, const QString& title, const QString& label, const QStringList& items) override;
    void showMessage(QWidget* parent, const QString& text, MessageKind kind) override;
    [[nodiscard]] QString chooseSaveFile(
        QWidget* parent, const QString& title, const QString& suggested, const QString& filter) override;
    [[nodiscard]] QString chooseOpenFile(
        QWidget* parent, const QString& title, const QString& filter) override;
    [[nodiscard]] bool confirm(QWidget* parent, const QString& text) override;
    [[nodiscard]] bool askQuoteDetails(QWidget* parent, StudioDetails& studio, QString& customer) override;
    [[nodiscard]] SaveChoice askToSave(QWidget* parent, const QString& text) override;
    [[nodiscard]] bool askYesNo(
        QWidget* parent, const QString& text, const QString& yes, const QString& no) override;

private:
    QStringList m_files;
    QStringList m_fileTitles;
    std::vector<std::pair<StudioDetails, QString>> m_quoteDetails;
    std::vector<StudioDetails> m_studiosShown;
    QStringList m_folders;
    QStringList m_folderTitles;
    QStringList m_folderStarts;
    QStringList m_items;
    QList<QStringList> m_offered;
    QStringList m_messages;
    QList<bool> m_confirms;
    QList<SaveChoice> m_saveChoices;
    QList<bool> m_yesNo;
    QStringList m_questions;
    QStringList m_suggested;
    QList<MessageKind> m_kinds;
    std::function<void(const QString&)> m_whileShown;
};

} // namespace cmcheck::test
