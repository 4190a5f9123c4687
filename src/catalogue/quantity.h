#pragma once

#include <QString>

#include <optional>

namespace cmcheck {

// The number of prints of a picture (the column 份数): whole numbers 1 to 9999, spaces around
// allowed, full-width digits read as ASCII ones as the number boxes read them; none for
// anything else.
inline constexpr int MIN_QUANTITY = 1;
inline constexpr int MAX_QUANTITY = 9999;
[[nodiscard]] std::optional<int> parseQuantity(const QString& text);

// A quantity cell as an order counts it: an empty cell (a row from before quantities) is 1.
[[nodiscard]] std::optional<int> quantityOfCell(const QString& cell);

} // namespace cmcheck
