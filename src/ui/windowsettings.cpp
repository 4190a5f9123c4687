#include "windowsettings.h"

#include "data/settingsfile.h"

#include <QSettings>

#include <array>

namespace cmcheck {

namespace {

    const QString WINDOW = QStringLiteral("window");
    const QString FOLDERS = QStringLiteral("folders");
    constexpr std::array<const char*, 4> GEOMETRY_KEYS { "left", "top", "width", "height" };
    const QString MAXIMIZED = QStringLiteral("maximized");

    QString folderKey(FolderUse use)
    {
        switch (use) {
        case FolderUse::Scan:
            return QStringLiteral("scan");
        case FolderUse::Landscape:
            return QStringLiteral("landscape");
        case FolderUse::Portrait:
            return QStringLiteral("portrait");
        case FolderUse::Square:
            return QStringLiteral("square");
        case FolderUse::Job:
            return QStringLiteral("job");
        case FolderUse::List:
            return QStringLiteral("list");
        case FolderUse::Quote:
            return QStringLiteral("quote");
        case FolderUse::SizeCopy:
            break;
        }
        return QStringLiteral("sizeCopy");
    }

    bool written(QSettings& settings)
    {
        settings.sync();
        return settings.status() == QSettings::NoError;
    }

} // namespace

FolderUse copyFolderUse(Orientation orientation)
{
    switch (orientation) {
    case Orientation::Landscape:
        return FolderUse::Landscape;
    case Orientation::Portrait:
        return FolderUse::Portrait;
    case Orientation::Square:
        break;
    }
    return FolderUse::Square;
}

WindowSettings::WindowSettings(const QString& dataDir)
    : m_path(settingsFilePath(dataDir))
{
}

std::optional<WindowPlacement> WindowSettings::placement() const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    std::array<int, GEOMETRY_KEYS.size()> values {};
    for (std::size_t i = 0; i < GEOMETRY_KEYS.size(); ++i) {
        bool isNumber = false;
        values[i] = settings.value(WINDOW + u'/' + QLatin1String(GEOMETRY_KEYS[i])).toInt(&isNumber);
        if (!isNumber)
            return std::nullopt;
    }
    const QRect geometry(values[0], values[1], values[2], values[3]);
    if (geometry.isEmpty())
        return std::nullopt;
    return WindowPlacement { geometry, settings.value(WINDOW + u'/' + MAXIMIZED).toBool() };
}

bool WindowSettings::setPlacement(const WindowPlacement& placement)
{
    QSettings settings(m_path, QSettings::IniFormat);
    const std::array<int, GEOMETRY_KEYS.size()> values { placement.geometry.left(), placement.geometry.top(),
        placement.geometry.width(), placement.geometry.height() };
    for (std::size_t i = 0; i < GEOMETRY_KEYS.size(); ++i)
        settings.setValue(WINDOW + u'/' + QLatin1String(GEOMETRY_KEYS[i]), values[i]);
    settings.setValue(WINDOW + u'/' + MAXIMIZED, placement.maximized);
    return written(settings);
}

QString WindowSettings::lastFolder(FolderUse use) const
{
    return QSettings(m_path, QSettings::IniFormat).value(FOLDERS + u'/' + folderKey(use)).toString();
}

bool WindowSettings::setLastFolder(FolderUse use, const QString& folder)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(FOLDERS + u'/' + folderKey(use), folder);
    return written(settings);
}

} // namespace cmcheck
