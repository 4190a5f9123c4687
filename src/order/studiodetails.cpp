#include "studiodetails.h"

#include "data/settingsfile.h"

#include <QSettings>

namespace cmcheck {

namespace {

    const QString NAME_KEY = QStringLiteral("studio/name");
    const QString PHONE_KEY = QStringLiteral("studio/phone");
    const QString ADDRESS_KEY = QStringLiteral("studio/address");
    const QString NOTE_KEY = QStringLiteral("studio/note");
    const QString QUOTE_DATE_KEY = QStringLiteral("quote/date");
    const QString QUOTE_SEQUENCE_KEY = QStringLiteral("quote/sequence");

    bool stored(QSettings& settings)
    {
        settings.sync();
        return settings.status() == QSettings::NoError;
    }

} // namespace

StudioDetails readStudioDetails(const QString& dataDir)
{
    const QSettings settings(settingsFilePath(dataDir), QSettings::IniFormat);
    return { settings.value(NAME_KEY).toString(), settings.value(PHONE_KEY).toString(),
        settings.value(ADDRESS_KEY).toString(), settings.value(NOTE_KEY).toString() };
}

bool writeStudioDetails(const QString& dataDir, const StudioDetails& studio)
{
    QSettings settings(settingsFilePath(dataDir), QSettings::IniFormat);
    settings.setValue(NAME_KEY, studio.name);
    settings.setValue(PHONE_KEY, studio.phone);
    settings.setValue(ADDRESS_KEY, studio.address);
    settings.setValue(NOTE_KEY, studio.note);
    return stored(settings);
}

std::optional<QString> takeQuoteNumber(const QString& dataDir, const QDate& date)
{
    QSettings settings(settingsFilePath(dataDir), QSettings::IniFormat);
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    const int sequence = settings.value(QUOTE_DATE_KEY).toString() == day
        ? settings.value(QUOTE_SEQUENCE_KEY).toInt() + 1
        : 1;
    settings.setValue(QUOTE_DATE_KEY, day);
    settings.setValue(QUOTE_SEQUENCE_KEY, sequence);
    if (!stored(settings))
        return std::nullopt;
    return QStringLiteral("%1-%2").arg(day).arg(sequence, 3, 10, QChar(u'0'));
}

} // namespace cmcheck
