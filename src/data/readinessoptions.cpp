/*
 * Loads, checks and stores the matching and print-quality options in cmcheck.ini. Reads go through
 * readStoredSettings, which hands the opened settings to a callback, so a missing or unusable file
 * leaves the caller's starting values in place. Loading and the list of unusable settings share
 * the same parsing and upper limits, and so agree on which values count. A typed number is
 * checked, put into the caller's options, and then the whole set is written.
 */
#include "readinessoptions.h"

#include "measure/numbertext.h"
#include "settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>

namespace cmcheck {

namespace {

    const QString TOLERANCE_KEY = QStringLiteral("matching/toleranceMm");
    const QString ROTATED_KEY = QStringLiteral("matching/rotated");
    const QString GOOD_PPI_KEY = QStringLiteral("quality/goodPpi");
    const QString MIN_PPI_KEY = QStringLiteral("quality/minPpi");

    // Beyond these a stored number is no setting a studio made (a tolerance of kilometres makes
    // exact sizes stop matching): the default stands.
    constexpr double LARGEST_TOLERANCE_MM = 1000.0;
    constexpr double LARGEST_PPI = 100000.0;

    double storedNumber(const QSettings& settings, const QString& key, double fallback, double largest)
    {
        // A missing key reads as empty text, which readPlainDecimal rejects, so it takes the
        // fallback just as bad text does. The limit itself is allowed: a tolerance of 1000 is
        // used, 1000.5 is not.
        const std::optional<double> value = readPlainDecimal(settings.value(key).toString());
        return value && *value <= largest ? *value : fallback;
    }

    bool storedFlag(const QSettings& settings, const QString& key, bool fallback)
    {
        // Letter case and surrounding spaces do not matter: " TRUE " reads as true.
        const QString text = settings.value(key).toString().trimmed().toLower();
        if (text == u"true" || text == u"1")
            return true;
        if (text == u"false" || text == u"0")
            return false;
        return fallback;
    }

    // Calls read with the settings of cmcheck.ini in dataDir; not at all when there is none or it
    // cannot be read. Reading never creates the file.
    template <typename Read> void readStoredSettings(const QString& dataDir, Read read)
    {
        const QString path = settingsFilePath(dataDir);
        if (!QFileInfo::exists(path))
            return;
        // The file object owns the QSettings, so the reference passed to read must not be kept
        // after the call.
        const SettingsFile file(path, SettingsFile::Use::Read);
        if (const QSettings* settings = file.settings())
            read(*settings);
    }

} // namespace

std::optional<double> readPlainDecimal(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral(R"(^\s*\d+(\.\d+)?\s*$)"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // A very long run of digits passes the pattern but does not fit a double, and is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

EditOutcome setReadinessNumber(const QString& dataDir, ReadinessOptions& options, ReadinessNumber which,
    const QString& boxName, const QString& text)
{
    const std::optional<double> value = readPlainDecimal(text);
    if (!value) {
        EditOutcome refused;
        refused.ok = false;
        refused.say(DataMessage::notAPlainNumber(boxName, text));
        return refused;
    }
    // One field changes but all four are saved, so options must already hold the loaded values, or
    // the other three in the file are overwritten with whatever it holds.
    switch (which) {
    case ReadinessNumber::ToleranceMm:
        options.toleranceMm = *value;
        break;
    case ReadinessNumber::GoodPpi:
        options.goodPpi = *value;
        break;
    case ReadinessNumber::MinPpi:
        options.minPpi = *value;
        break;
    }
    return saveReadinessOptions(dataDir, options);
}

ReadinessOptions loadReadinessOptions(const QString& dataDir)
{
    ReadinessOptions options;
    // Each default is also the fallback, so one bad key does not affect the others.
    readStoredSettings(dataDir, [&options](const QSettings& settings) {
        options.toleranceMm
            = storedNumber(settings, TOLERANCE_KEY, options.toleranceMm, LARGEST_TOLERANCE_MM);
        options.rotated = storedFlag(settings, ROTATED_KEY, options.rotated);
        options.goodPpi = storedNumber(settings, GOOD_PPI_KEY, options.goodPpi, LARGEST_PPI);
        options.minPpi = storedNumber(settings, MIN_PPI_KEY, options.minPpi, LARGEST_PPI);
    });
    return options;
}

QStringList unusableReadinessSettings(const QString& dataDir)
{
    QStringList unusable;
    readStoredSettings(dataDir, [&unusable](const QSettings& settings) {
        const auto name = [&settings](const QString& key) {
            // The key splits at its slash: "matching/toleranceMm" holding "abc" is listed as
            // "[matching] toleranceMm=abc".
            const qsizetype slash = key.indexOf(u'/');
            return QStringLiteral("[%1] %2=%3")
                .arg(key.left(slash), key.mid(slash + 1), settings.value(key).toString());
        };
        for (const auto& [key, largest] : { std::pair { TOLERANCE_KEY, LARGEST_TOLERANCE_MM },
                 std::pair { GOOD_PPI_KEY, LARGEST_PPI }, std::pair { MIN_PPI_KEY, LARGEST_PPI } }) {
            // Without this check an absent key would read as empty text and be listed as unusable.
            if (!settings.contains(key))
                continue;
            const std::optional<double> value = readPlainDecimal(settings.value(key).toString());
            if (!value || *value > largest)
                unusable << name(key);
        }
        // A flag that is neither true nor false reads as whichever fallback it is given.
        if (settings.contains(ROTATED_KEY)
            && storedFlag(settings, ROTATED_KEY, false) != storedFlag(settings, ROTATED_KEY, true))
            unusable << name(ROTATED_KEY);
    });
    return unusable;
}

EditOutcome saveReadinessOptions(const QString& dataDir, const ReadinessOptions& options)
{
    EditOutcome outcome;
    const QString path = settingsFilePath(dataDir);
    const QString shownPath = QDir::toNativeSeparators(path);
    // Opening for writing can already rewrite a GB18030 file as UTF-8, before any option is set.
    const SettingsFile file(path, SettingsFile::Use::Write);
    // A file that cannot be read is left as it is rather than rewritten without its settings.
    if (file.settings() == nullptr || file.settings()->status() != QSettings::NoError) {
        outcome.report(TableError { shownPath, DataMessage::Reason::DAMAGED });
        return outcome;
    }
    QSettings& settings = *file.settings();
    settings.setValue(TOLERANCE_KEY, numberToText(options.toleranceMm));
    settings.setValue(ROTATED_KEY, options.rotated);
    settings.setValue(GOOD_PPI_KEY, numberToText(options.goodPpi));
    settings.setValue(MIN_PPI_KEY, numberToText(options.minPpi));
    // setValue may leave the change in memory; sync writes it now, so that status tells whether it
    // reached the file.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        const QString reason = settings.status() == QSettings::AccessError
            ? DataMessage::Reason::NO_PERMISSION
            : DataMessage::Reason::DAMAGED;
        outcome.report(TableError { shownPath, reason });
    }
    return outcome;
}

} // namespace cmcheck
