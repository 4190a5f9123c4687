#pragma once

#include <QString>

namespace cmcheck {

// cmcheck.ini in the data folder holds the settings that the two data files have no field for
// (addresses, window geometry, last folders, matching and quality options, studio details), as
// QSettings INI, one group per concern. Reading it never creates it.
inline constexpr auto SETTINGS_FILE_NAME = "cmcheck.ini";

[[nodiscard]] QString settingsFilePath(const QString& dataDir);

} // namespace cmcheck
