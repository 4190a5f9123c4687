#include "scripteddialogs.h"

namespace cmcheck::test {

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& title)
{
    m_folderTitles << title;
    return m_folders.isEmpty() ? QString() : m_folders.takeFirst();
}

void ScriptedDialogs::showMessage(QWidget*, const QString& text)
{
    m_messages << text;
    if (m_whileShown)
        m_whileShown(text);
}

} // namespace cmcheck::test
