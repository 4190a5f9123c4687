#include "scripteddialogs.h"

namespace cmcheck::test {

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& title)
{
    m_folderTitles << title;
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

void ScriptedDialogs::showMessage(QWidget*, const QString& text, MessageKind kind)
{
    m_messages << text;
    m_kinds << kind;
    if (m_whileShown)
        m_whileShown(text);
}

} // namespace cmcheck::test
