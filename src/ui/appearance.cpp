#include "appearance.h"

#include "order/quoteexport.h"
#include "order/quotepdf.h"
#include "preview/printpicturedecoder.h"
#include "printing/printsource.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

namespace cmcheck {

namespace {

    const QString SONG_TI = QStringLiteral("宋体");

    // The kinds of entry that the folder dialog's list names: Qt's Chinese catalogue still has
    // them under the file icon provider's former name, so they would show in English.
    class FileKindTranslator final : public QTranslator {
    public:
        using QTranslator::QTranslator;

        [[nodiscard]] bool isEmpty() const override { return false; }

        QString translate(const char* context, const char* sourceText, const char*, int) const override
        {
            if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
                return {};
            if (qstrcmp(sourceText, "Folder") == 0 || qstrcmp(sourceText, "File Folder") == 0)
                return QStringLiteral("文件夹");
            if (qstrcmp(sourceText, "Drive") == 0)
                return QStringLiteral("驱动器");
            if (qstrcmp(sourceText, "File") == 0)
                return QStringLiteral("文件");
            return {};
        }
    };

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
    installQuotePdfWriter(writeQuotePdf);
    installWholePictureDecoder(decodePrintPicture);

    // Dates, numbers and the texts Qt picks by locale are Chinese whatever the system's locale;
    // the window's own numbers go through numberToText and are not affected.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Qt's catalogues are where Qt was installed, or in translations/ beside the program (a
    // Windows copy carries its own).
    const QStringList folders { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations") };
    for (const QString& catalogue : { QStringLiteral("qtbase_zh_CN"), QStringLiteral("qtwebengine_zh_CN") }) {
        auto* translator = new QTranslator(&application);
        const bool loaded = std::any_of(folders.cbegin(), folders.cend(),
            [&](const QString& folder) { return translator->load(catalogue, folder); });
        if (loaded)
            QCoreApplication::installTranslator(translator);
        else
            delete translator; // Qt's own texts then speak English; the window's own are unaffected
    }
    QCoreApplication::installTranslator(new FileKindTranslator(&application));
}

} // namespace cmcheck
