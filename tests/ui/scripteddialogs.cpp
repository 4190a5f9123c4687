/*
 * Each dialog call records what it was shown and then takes the oldest queued answer, so a test
 * queues its answers before it acts and reads the records afterwards. An empty queue gives the
 * answer that changes nothing: an empty path, no index, false or Cancel. The save and open dialogs
 * draw on one queue of paths, while the three kinds of question share one record but keep separate
 * answers.
 */
#include "scripteddialogs.h"

namespace cmcheck::test {

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& title, const QString& startFolder)
{
    m_folderTitles << title;
    m_folderStarts << startFolder;
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

std::optional<qsizetype> ScriptedDialogs::chooseItem(
    QWidget*, const QString&, const QString&, const QStringList& items)
{
    m_offered << items;
    // The answer leaves the queue even when items lacks it; indexOf then gives -1, which cancels
    // like an empty queue.
    const qsizetype index = m_items.isEmpty() ? -1 : items.indexOf(m_items.takeFirst());
    return index < 0 ? std::nullopt : std::optional(index);
}

void ScriptedDialogs::showMessage(QWidget*, const QString& text, MessageKind kind)
{
    m_messages << text;
    m_kinds << kind;
    if (m_whileShown)
        m_whileShown(text);
}

QString ScriptedDialogs::chooseSaveFile(
    QWidget*, const QString& title, const QString& suggested, const QString&)
{
    m_fileTitles << title;
    m_suggested << suggested;
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::chooseOpenFile(QWidget*, const QString& title, const QString&)
{
    m_fileTitles << title;
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

bool ScriptedDialogs::confirm(QWidget*, const QString& text)
{
    m_questions << text;
    // The emptiness test comes first because takeFirst needs a list with something in it.
    return !m_confirms.isEmpty() && m_confirms.takeFirst();
}

bool ScriptedDialogs::askQuoteDetails(QWidget*, StudioDetails& studio, QString& customer)
{
    // Copied before the answer overwrites studio, so the record keeps what the dialog opened with.
    m_studiosShown.push_back(studio);
    if (m_quoteDetails.empty())
        return false;
    std::tie(studio, customer) = m_quoteDetails.front();
    m_quoteDetails.erase(m_quoteDetails.begin());
    return true;
}

SaveChoice ScriptedDialogs::askToSave(QWidget*, const QString& text)
{
    m_questions << text;
    return m_saveChoices.isEmpty() ? SaveChoice::Cancel : m_saveChoices.takeFirst();
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString& text, const QString&, const QString&)
{
    m_questions << text;
    return !m_yesNo.isEmpty() && m_yesNo.takeFirst();
}

} // namespace cmcheck::test
