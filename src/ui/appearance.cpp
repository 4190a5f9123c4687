#include "appearance.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace cmcheck {

namespace {

    const QString SONG_TI = QStringLiteral("宋体");

} // namespace

QFont songTi(int pixelSize, bool bold)
{
    QFont font(SONG_TI);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setUpApplication(QApplication& application)
{
    QFont::insertSubstitutions(SONG_TI,
        { QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("Noto Sans CJK SC") });
    QApplication::setFont(songTi(12));

    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator; // Qt's dialogs then speak English; the window's own texts are unaffected
}

} // namespace cmcheck
