#include "studiodetails.h"

#include "data/settingsfile.h"

#include <QLockFile>
#include <QSettings>

#include <mutex>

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

    // Held while a quote number is read and stored, by every program on the data folder.
    // QSettings locks cmcheck.ini.lock itself while it writes, so this lock has its own name.
    constexpr int QUOTE_LOCK_WAIT_MS = 30000;
    // The lock file keeps other programs out; threads of this one wait here first, since a lock
    // file that this process already holds is not waited for reliably.
    std::mutex quoteNumberMutex;
    QString quoteLockPath(const QString& dataDir)
    {
        return settingsFilePath(dataDir) + QStringLiteral(".quote.lock");
    }

    QString dayOf(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

} // namespace

StudioDetails readStudioDetails(const QString& dataDir)
{
    const SettingsFile file(settingsFilePath(dataDir), SettingsFile::Use::Read);
    if (file.settings() == nullptr)
        return {};
    const QSettings& settings = *file.settings();
    return { settings.value(NAME_KEY).toString(), settings.value(PHONE_KEY).toString(),
        settings.value(ADDRESS_KEY).toString(), settings.value(NOTE_KEY).toString() };
}

bool writeStudioDetails(const QString& dataDir, const StudioDetails& studio)
{
    const SettingsFile file(settingsFilePath(dataDir), SettingsFile::Use::Write);
    if (file.settings() == nullptr)
        return false;
    QSettings& settings = *file.settings();
    settings.setValue(NAME_KEY, studio.name);
    settings.setValue(PHONE_KEY, studio.phone);
    settings.setValue(ADDRESS_KEY, studio.address);
    settings.setValue(NOTE_KEY, studio.note);
    return stored(settings);
}

std::optional<QString> takeQuoteNumber(const QString& dataDir, const QDate& date)
{
    const std::scoped_lock inProcess(quoteNumberMutex);
    QLockFile lock(quoteLockPath(dataDir));
    if (!lock.tryLock(QUOTE_LOCK_WAIT_MS))
        return std::nullopt;
    // A cmcheck.ini that cannot be read is left as it is: no number, no quote.
    const SettingsFile file(settingsFilePath(dataDir), SettingsFile::Use::Write);
    if (file.settings() == nullptr)
        return std::nullopt;
    QSettings& settings = *file.settings();
    const QString day = dayOf(date);
    // A stored sequence out of range (edited by hand, damaged) is not wrapped round: the day's
    // numbers are then used up rather than repeated.
    const qint64 last = settings.value(QUOTE_DATE_KEY).toString() == day
        ? settings.value(QUOTE_SEQUENCE_KEY).toLongLong()
        : 0;
    if (last < 0 || last >= MAX_QUOTE_SEQUENCE)
        return std::nullopt;
    const int sequence = static_cast<int>(last) + 1;
    settings.setValue(QUOTE_DATE_KEY, day);
    settings.setValue(QUOTE_SEQUENCE_KEY, sequence);
    if (!stored(settings))
        return std::nullopt;
    return QStringLiteral("%1-%2").arg(day).arg(sequence, 3, 10, QChar(u'0'));
}

void returnQuoteNumber(const QString& dataDir, const QDate& date, const QString& number)
{
    const std::scoped_lock inProcess(quoteNumberMutex);
    QLockFile lock(quoteLockPath(dataDir));
    if (!lock.tryLock(QUOTE_LOCK_WAIT_MS))
        return; // the number stays used: a gap, never a repeat
    const SettingsFile file(settingsFilePath(dataDir), SettingsFile::Use::Write);
    if (file.settings() == nullptr)
        return;
    QSettings& settings = *file.settings();
    const QString day = dayOf(date);
    const QString current = QStringLiteral("%1-%2")
                                .arg(settings.value(QUOTE_DATE_KEY).toString())
                                .arg(settings.value(QUOTE_SEQUENCE_KEY).toLongLong(), 3, 10, QChar(u'0'));
    if (settings.value(QUOTE_DATE_KEY).toString() != day || current != number)
        return; // a later quote took the next number
    settings.setValue(QUOTE_SEQUENCE_KEY, settings.value(QUOTE_SEQUENCE_KEY).toLongLong() - 1);
    settings.sync();
}

} // namespace cmcheck
