#pragma once

#include <QRect>
#include <QSize>

namespace cmcheck {

// How a control's edges follow the room that the window's inside has beyond the layout's: each
// edge moves by its share of the extra width (left, right) or height (top, bottom), counted in
// thirds so that three lists side by side can share the width. All zero: the control stays as
// the layout places it.
struct Follow {
    static constexpr int WHOLE = 3;

    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    // Where a control that the layout places at layout stands with extra room.
    [[nodiscard]] constexpr QRect place(const QRect& layout, const QSize& extra) const
    {
        const auto share = [](int room, int thirds) { return room * thirds / WHOLE; };
        return { QPoint(
                     layout.left() + share(extra.width(), left), layout.top() + share(extra.height(), top)),
            QPoint(layout.right() + share(extra.width(), right),
                layout.bottom() + share(extra.height(), bottom)) };
    }
};

namespace Grow {
    // Takes the extra width and height: the tab control, the lists.
    inline constexpr Follow BOTH { 0, Follow::WHOLE, 0, Follow::WHOLE };
    // Stays below the list above it.
    inline constexpr Follow DOWN { 0, 0, Follow::WHOLE, Follow::WHOLE };
    // Stays below the list above it and takes the extra width.
    inline constexpr Follow DOWN_WIDE { 0, Follow::WHOLE, Follow::WHOLE, Follow::WHOLE };
    // Stays below the list above it, at its right end.
    inline constexpr Follow DOWN_RIGHT { Follow::WHOLE, Follow::WHOLE, Follow::WHOLE, Follow::WHOLE };
    // Stays right of the list beside it.
    inline constexpr Follow RIGHT { Follow::WHOLE, Follow::WHOLE, 0, 0 };
    // Keeps to the right edge and takes the extra height: the side panel.
    inline constexpr Follow RIGHT_TALL { Follow::WHOLE, Follow::WHOLE, 0, Follow::WHOLE };
} // namespace Grow

} // namespace cmcheck
