#pragma once

#include <QStringView>

namespace cmcheck {

// File-manager order of names, the same on every platform: runs of ASCII digits compare as
// numbers ("IMG_2" before "IMG_10"), other characters without regard to case; names still
// equal then are ordered by code point, so distinct names never tie.
// Negative, zero or positive like a three-way comparison.
[[nodiscard]] int naturalCompare(QStringView a, QStringView b);

[[nodiscard]] inline bool naturalLess(QStringView a, QStringView b) { return naturalCompare(a, b) < 0; }

} // namespace cmcheck
