#pragma once

#include "catalogue/collectfiles.h"

#include <QString>

#include <vector>

namespace cmcheck {

// How many of the paths the list shows before "……".
inline constexpr std::size_t UNREADABLE_SHOWN = 20;

// What the window says after a scan that could not read everything: how many, then the first
// UNREADABLE_SHOWN paths one a line, then "……" when there are more.
[[nodiscard]] QString unreadableMessage(const std::vector<Unreadable>& unreadable);

} // namespace cmcheck
