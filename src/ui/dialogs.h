#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace cmcheck {

// What a message tells: news (work done), a warning (something asked was not done) or an
// error (a file or folder could not be used). Each shows with its own icon.
enum class MessageKind { Information, Warning, Critical };

struct StudioDetails;

// The answer to "save before closing?".
enum class SaveChoice { Save, Discard, Cancel };

// What the window asks or tells the operator in a dialog of its own; tests answer it from a
// script.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The folder the operator picks, or an empty text when the dialog is cancelled. The dialog
    // opens at startFolder (empty: wherever the platform opens it).
    [[nodiscard]] virtual QString chooseFolder(
        QWidget* parent, const QString& title, const QString& startFolder)
        = 0;
    // The index of the item the operator picks from items, or none when the dialog is cancelled.
    [[nodiscard]] virtual std::optional<qsizetype> chooseItem(
        QWidget* parent, const QString& title, const QString& label, const QStringList& items)
        = 0;
    // A modal message with an OK button, under the platform's default title.
    virtual void showMessage(QWidget* parent, const QString& text, MessageKind kind) = 0;
    void showMessage(QWidget* parent, const QString& text)
    {
        showMessage(parent, text, MessageKind::Information);
    }

    // A file to write, starting at suggested, of the kinds in filter ("报价单 (*.pdf);;…"); an
    // empty text when cancelled.
    [[nodiscard]] virtual QString chooseSaveFile(
        QWidget* parent, const QString& title, const QString& suggested, const QString& filter)
        = 0;
    // An existing file to read, of the kinds in filter; an empty text when cancelled.
    [[nodiscard]] virtual QString chooseOpenFile(QWidget* parent, const QString& title, const QString& filter)
        = 0;
    // A question answered yes or no, under the platform's default title; false when declined
    // or closed.
    [[nodiscard]] virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // The studio's details and the customer's name for a quote, shown filled with what they
    // hold; false when cancelled.
    [[nodiscard]] virtual bool askQuoteDetails(QWidget* parent, StudioDetails& studio, QString& customer) = 0;
    // Closing with unsaved work: text with the buttons 保存, 不保存 and 取消; closing the
    // dialog otherwise is a cancel.
    [[nodiscard]] virtual SaveChoice askToSave(QWidget* parent, const QString& text) = 0;
    // A question with the answers yes and no, under those button texts; closing the dialog
    // otherwise is a no.
    [[nodiscard]] virtual bool askYesNo(
        QWidget* parent, const QString& text, const QString& yes, const QString& no)
        = 0;
};

} // namespace cmcheck
