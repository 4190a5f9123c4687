#pragma once

#include <QString>

#include <array>
#include <limits>
#include <string_view>

namespace cmcheck {

// The one way numbers enter list cells, labels and edit boxes, as plain decimals without an
// exponent or trailing zeros; a value that is not finite gives an empty text. A double is
// written with at most 15 significant digits, as spreadsheets show it (computed values lose
// their binary noise: 1.2900660000000002 gives "1.290066"); a float gives the shortest text
// that reads back to it. A value of 15 digits or fewer gives the same text either way (12.7
// from a double and 12.7f from a float both give "12.7"; 21.0 gives "21").
[[nodiscard]] QString numberToText(double value);
[[nodiscard]] QString numberToText(float value);
[[nodiscard]] QString numberToText(int value);
[[nodiscard]] QString numberToText(long long value);
[[nodiscard]] QString numberToText(long value);

// Room for any text numberToText gives (the largest double in fixed notation included).
using NumberChars = std::array<char, std::numeric_limits<double>::max_exponent10 + 64>;
// The same texts as numberToText, as ASCII in the caller's buffer, for hot paths that would
// otherwise allocate a QString per number; the view points into buffer.
[[nodiscard]] std::string_view numberChars(double value, NumberChars& buffer);
[[nodiscard]] std::string_view numberChars(float value, NumberChars& buffer);
[[nodiscard]] std::string_view numberChars(long long value, NumberChars& buffer);

// The one way a cell or field text is read as a number: ignores the locale, skips leading
// spaces, reads the longest leading decimal number ("12.5元" gives 12.5) and gives 0 where
// there is none ("abc", "").
[[nodiscard]] double textToNumber(const QString& text);

} // namespace cmcheck
