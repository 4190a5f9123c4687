#pragma once

#include <QString>

#include <array>

namespace cmcheck {

enum class Orientation { Landscape, Portrait, Square };

inline constexpr std::array<Orientation, 3> ORIENTATIONS { Orientation::Landscape, Orientation::Portrait,
    Orientation::Square };

// A picture's orientation from the texts of its pixel width and height (read with
// textToNumber): landscape when width − height > 10⁻⁷, portrait when it is below −10⁻⁷,
// otherwise square. Resolution plays no part.
[[nodiscard]] Orientation orientationOf(const QString& widthPx, const QString& heightPx);

} // namespace cmcheck
