#pragma once

#include <QString>

namespace cmcheck {

// The one way numbers enter list cells, labels and edit boxes. A floating-point value gives
// the shortest plain decimal text that reads back to the same value at its own precision
// (12.7 from a double and 12.7f from a float both give "12.7"; 21.0 gives "21"); never an
// exponent; a value that is not finite gives an empty text.
[[nodiscard]] QString numberToText(double value);
[[nodiscard]] QString numberToText(float value);
[[nodiscard]] QString numberToText(int value);
[[nodiscard]] QString numberToText(long long value);
[[nodiscard]] QString numberToText(long value);

// The one way a cell or field text is read as a number: ignores the locale, skips leading
// spaces, reads the longest leading decimal number ("12.5元" gives 12.5) and gives 0 where
// there is none ("abc", "").
[[nodiscard]] double textToNumber(const QString& text);

} // namespace cmcheck
