#pragma once

#include "dialogs.h"

namespace cmcheck {

// The dialogs made of Qt widgets: the same on every platform, in Qt's Chinese texts.
class WidgetDialogs final : public Dialogs {
public:
    using Dialogs::showMessage;

    [[nodiscard]] QString chooseFolder(
        QWidget* parent, const QString& title, const QString& startFolder) override;
    [[nodiscard]] std::optional<qsizetype> chooseItem(
        QWidget* parent, const QString& title, const QString& label, const QStringList& items) override;
    // The box is as wide as the message's longest line, as far as the screen allows, so that a
    // path or a sentence breaks only where the text has a line break; its text can be selected.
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
};

} // namespace cmcheck
