#pragma once

#include <QString>

#include <memory>

class QSettings;
class QTemporaryFile;

namespace cmcheck {

// cmcheck.ini in the data folder holds the settings that the two data files have no field for
// (addresses, window geometry, last folders, matching and quality options, studio details), as
// QSettings INI, one group per concern. Reading it never creates it.
inline constexpr auto SETTINGS_FILE_NAME = "cmcheck.ini";

[[nodiscard]] QString settingsFilePath(const QString& dataDir);

// cmcheck.ini opened as the studio wrote it. A file in UTF-8 is used as it is; one that is not
// UTF-8 but decodes cleanly as GB18030 (Notepad's "ANSI" on a Chinese system) is read as such,
// and converted to UTF-8, with the same text, before anything is written into it. A file that
// is neither, is not a regular file, or is over 1 MB is left untouched: problem() says why,
// reading gives nothing and writing is refused.
class SettingsFile {
public:
    enum class Use { Read, Write };

    SettingsFile(const QString& path, Use use);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Why the file cannot be used, naming it; empty when settings() is there.
    [[nodiscard]] const QString& problem() const { return m_problem; }
    // The settings to read (or write, for Use::Write); nullptr when problem() is set.
    [[nodiscard]] QSettings* settings() const { return m_settings.get(); }

private:
    std::unique_ptr<QTemporaryFile> m_copy; // the UTF-8 text of a GB18030 file, for reading
    std::unique_ptr<QSettings> m_settings;
    QString m_problem;
};

} // namespace cmcheck
