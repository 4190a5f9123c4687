/*
 * Reads the print resolution and JPEG quality out of the settings file, starting from the defaults
 * and replacing each one only with a stored value that passes the same whole-number check, so a
 * bad entry for one leaves the other as stored.
 */
#include "printsettings.h"

#include "data/readinessoptions.h"
#include "data/settingsfile.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

namespace cmcheck {

namespace {

    // The whole number stored at key when it lies in [1, largest]; else fallback.
    int storedWhole(const QSettings& settings, const QString& key, int fallback, int largest)
    {
        const std::optional<double> value = readPlainDecimal(settings.value(key).toString());
        // The range is tested before the cast, so the value fits an int; 300.5 is in range for ppi
        // but differs from its floor.
        if (!value || *value < 1 || *value > largest || std::floor(*value) != *value)
            return fallback;
        return static_cast<int>(*value);
    }

} // namespace

PrintSettings loadPrintSettings(const QString& dataDir)
{
    PrintSettings loaded;
    const QString path = settingsFilePath(dataDir);
    if (!QFileInfo::exists(path))
        return loaded;
    const SettingsFile file(path, SettingsFile::Use::Read);
    if (const QSettings* settings = file.settings()) {
        loaded.ppi
            = storedWhole(*settings, QStringLiteral("print/ppi"), loaded.ppi, PrintSettings::LARGEST_PPI);
        loaded.quality = storedWhole(*settings, QStringLiteral("print/quality"), loaded.quality, 100);
    }
    return loaded;
}

} // namespace cmcheck
