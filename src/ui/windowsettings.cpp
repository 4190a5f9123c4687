/*
 * Keeps the window's placement, the last folder per purpose and the thumbnail switch in an ini
 * file, and fits a stored placement to the screens present now. Each read or write opens its own
 * SettingsFile on the one path held, so nothing is cached between calls. Reads fall back to a
 * default when no settings can be had; writes go through a shared check that flushes and reports
 * success. A stored placement is first validated by placement(), then passed to placementNow(),
 * which picks the screen and lets placedOnScreen() do the arithmetic.
 */
#include "windowsettings.h"

#include "data/settingsfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <array>

namespace cmcheck {

namespace {

    const QString WINDOW = QStringLiteral("window");
    const QString FOLDERS = QStringLiteral("folders");
    // The order matters: placement() passes the values to QRect by index, and setPlacement() fills
    // its array in the same order.
    constexpr std::array<const char*, 4> GEOMETRY_KEYS { "left", "top", "width", "height" };
    const QString MAXIMIZED = QStringLiteral("maximized");

    // SizeCopy leaves the switch for the final return, so every path yields a key. Changing a key
    // would orphan the folder already stored under it.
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

    bool written(QSettings* settings)
    {
        if (settings == nullptr)
            return false; // a cmcheck.ini that cannot be read is left as it is
        // setValue() may only change QSettings' memory; without sync() first, status() could not
        // tell of a failed write.
        settings->sync();
        return settings->status() == QSettings::NoError;
    }

    // Beyond this a stored coordinate or side is no place a window stood (and would overflow).
    constexpr int LARGEST_COORDINATE = 1 << 20;

} // namespace

// For example, an area of 1920 x 1040 at (0, 0) and an 800 x 600 window stored at (1900, -50):
// left is clamped to -700..1820 and top to 0..940, so it opens at (1820, 0).
QRect placedOnScreen(const QRect& stored, const QRect& available, const QSize& minimum)
{
    // The minimum is applied last, so it wins on a screen smaller than it.
    QRect placed(stored.topLeft(), stored.size().boundedTo(available.size()).expandedTo(minimum));
    // The title bar stays where it can be grabbed: its top edge inside the area and at least
    // GRIP pixels of it across the area. A window that already shows that much stays where it
    // was put; one that does not is brought in by as little as it takes.
    constexpr int GRIP = 100;
    // Capping the grip by both widths keeps the lower bound of the clamp below from passing the
    // upper, which std::clamp does not allow.
    const int across = std::min({ GRIP, placed.width(), available.width() });
    const int down = std::min(GRIP, available.height());
    // QRect's right() and bottom() are left + width - 1 and top + height - 1, hence the + 1.
    placed.moveLeft(std::clamp(
        placed.left(), available.left() - placed.width() + across, available.right() + 1 - across));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() + 1 - down));
    return placed;
}

std::optional<WindowPlacement> placementNow(
    const std::optional<WindowPlacement>& stored, const QSize& minimum)
{
    if (!stored)
        return std::nullopt;
    // The centre decides: a window 800 wide stored at left 1900 belongs to the screen around x =
    // 2299, even if its left edge is on another.
    const QScreen* screen = QGuiApplication::screenAt(stored->geometry.center());
    if (!screen)
        return std::nullopt;
    return WindowPlacement { placedOnScreen(stored->geometry, screen->availableGeometry(), minimum),
        stored->maximized };
}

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

// All or nothing: one missing, non-numeric or out-of-range value discards the whole placement.
std::optional<WindowPlacement> WindowSettings::placement() const
{
    const SettingsFile file(m_path, SettingsFile::Use::Read);
    if (file.settings() == nullptr)
        return std::nullopt;
    const QSettings& settings = *file.settings();
    std::array<int, GEOMETRY_KEYS.size()> values {};
    for (std::size_t i = 0; i < GEOMETRY_KEYS.size(); ++i) {
        bool isNumber = false;
        values[i] = settings.value(WINDOW + u'/' + QLatin1String(GEOMETRY_KEYS[i])).toInt(&isNumber);
        if (!isNumber || values[i] < -LARGEST_COORDINATE || values[i] > LARGEST_COORDINATE)
            return std::nullopt;
    }
    const QRect geometry(values[0], values[1], values[2], values[3]);
    // A zero or negative width or height is within the range check above, so it is caught here.
    if (geometry.isEmpty())
        return std::nullopt;
    return WindowPlacement { geometry, settings.value(WINDOW + u'/' + MAXIMIZED).toBool() };
}

QStringList WindowSettings::unusablePlacement() const
{
    QStringList unusable;
    const SettingsFile file(m_path, SettingsFile::Use::Read);
    if (file.settings() == nullptr)
        return unusable;
    const QSettings& settings = *file.settings();
    for (const char* name : GEOMETRY_KEYS) {
        const QString key = WINDOW + u'/' + QLatin1String(name);
        // A missing key is not reported, as nothing was stored that could be wrong.
        if (!settings.contains(key))
            continue;
        bool isNumber = false;
        const int value = settings.value(key).toInt(&isNumber);
        // Keep this test the same as the one in placement(), so that the values named are ones it
        // rejects.
        if (!isNumber || value < -LARGEST_COORDINATE || value > LARGEST_COORDINATE)
            unusable << QStringLiteral("[%1] %2=%3")
                            .arg(WINDOW, QLatin1String(name), settings.value(key).toString());
    }
    return unusable;
}

bool WindowSettings::setPlacement(const WindowPlacement& placement)
{
    const SettingsFile file(m_path, SettingsFile::Use::Write);
    if (QSettings* settings = file.settings()) {
        const std::array<int, GEOMETRY_KEYS.size()> values { placement.geometry.left(),
            placement.geometry.top(), placement.geometry.width(), placement.geometry.height() };
        for (std::size_t i = 0; i < GEOMETRY_KEYS.size(); ++i)
            settings->setValue(WINDOW + u'/' + QLatin1String(GEOMETRY_KEYS[i]), values[i]);
        settings->setValue(WINDOW + u'/' + MAXIMIZED, placement.maximized);
    }
    return written(file.settings());
}

QString WindowSettings::lastFolder(FolderUse use) const
{
    const SettingsFile file(m_path, SettingsFile::Use::Read);
    return file.settings() == nullptr ? QString()
                                      : file.settings()->value(FOLDERS + u'/' + folderKey(use)).toString();
}

bool WindowSettings::thumbnailsAhead() const
{
    const SettingsFile file(m_path, SettingsFile::Use::Read);
    // Without readable settings the answer is true, the same as for a missing key.
    return file.settings() == nullptr
        || file.settings()->value(QStringLiteral("thumbnails/ahead"), true).toBool();
}

bool WindowSettings::setLastFolder(FolderUse use, const QString& folder)
{
    const SettingsFile file(m_path, SettingsFile::Use::Write);
    if (file.settings() != nullptr)
        file.settings()->setValue(FOLDERS + u'/' + folderKey(use), folder);
    return written(file.settings());
}

} // namespace cmcheck
