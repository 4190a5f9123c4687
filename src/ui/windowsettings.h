#pragma once

#include "sorting/orientation.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace cmcheck {

// Where the window stood when it was closed: its inside as a normal window (frame excluded) and
// whether it was maximised.
struct WindowPlacement {
    QRect geometry;
    bool maximized = false;
};

// A stored geometry shrunk to the screen's available area (nor smaller than minimum) and, where
// its title bar could not be reached, moved until enough of it is inside the area.
[[nodiscard]] QRect placedOnScreen(const QRect& stored, const QRect& available, const QSize& minimum);

// Where a window stored at that placement opens now: placedOnScreen on the screen that holds
// its centre; none without a stored placement or when no screen holds it (one unplugged
// since), and the window then opens at the layout's place.
[[nodiscard]] std::optional<WindowPlacement> placementNow(
    const std::optional<WindowPlacement>& stored, const QSize& minimum);

// What a folder dialog asks for; each opens at the folder chosen last for the same purpose.
enum class FolderUse { Scan, Landscape, Portrait, Square, Job, List, Quote, SizeCopy };

[[nodiscard]] FolderUse copyFolderUse(Orientation orientation);

// The window's part of cmcheck.ini in the data folder: group [window] with left, top, width,
// height and maximized, group [folders] with scan, landscape, portrait, square, job, list, quote
// and sizeCopy, group [thumbnails] with ahead. Reading never creates the file; a value that is missing or not
// a number reads as none. Writing keeps every other group of the file.
class WindowSettings {
public:
    explicit WindowSettings(const QString& dataDir);

    [[nodiscard]] std::optional<WindowPlacement> placement() const;
    // The stored placement's values that placement cannot use (not a number, or beyond any
    // screen), each as "[window] key=value"; empty when none is stored or all can be used.
    [[nodiscard]] QStringList unusablePlacement() const;
    // False when the file could not be written.
    bool setPlacement(const WindowPlacement& placement);

    // Empty when none was chosen yet.
    [[nodiscard]] QString lastFolder(FolderUse use) const;
    bool setLastFolder(FolderUse use, const QString& folder);

    // Whether the lists load the thumbnails of the rows in view and of the next screen ahead
    // of the pointer ([thumbnails] ahead, true unless false or 0); without, a thumbnail is
    // loaded only when the pointer rests on its name.
    [[nodiscard]] bool thumbnailsAhead() const;

private:
    QString m_path;
};

} // namespace cmcheck
