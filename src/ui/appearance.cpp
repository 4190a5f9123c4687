#include "appearance.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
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

    // Dates, numbers and the texts Qt picks by locale are Chinese whatever the system's locale;
    // the window's own numbers go through numberToText and are not affected.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    for (const QString& catalogue : { QStringLiteral("qtbase_zh_CN"), QStringLiteral("qtwebengine_zh_CN") }) {
        auto* translator = new QTranslator(&application);
        if (translator->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator; // Qt's own texts then speak English; the window's own are unaffected
    }
}

} // namespace cmcheck
