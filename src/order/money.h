#pragma once

#include "catalogue/quantity.h"

#include <QString>

#include <optional>

namespace cmcheck {

// Money on the order's sheets is counted in whole fen (0.01 元) so that lines, subtotals and the
// total add up exactly; only the texts carry the decimal point.
using Fen = qint64;

// The largest unit price or line an order takes, in fen: ten thousand million 元 leaves room
// for a total of many lines without overflow.
inline constexpr Fen MAX_LINE_FEN = Fen { 1'000'000'000'000 };

// A line's amount: the price text (a plain decimal number as the list holds it, "12.5",
// "0.4645152", "-3") times the quantity, rounded half up (away from zero) to whole fen, read
// digit by digit so that no binary fraction shifts a half. None when the text is not a plain
// decimal number or the amount is beyond MAX_LINE_FEN.
[[nodiscard]] std::optional<Fen> lineAmount(const QString& priceText, int quantity);

// Fen as 元 with two decimals: 1250 → "12.50", -5 → "-0.05".
[[nodiscard]] QString fenToText(Fen fen);

// Fen as 元 in a number, for a spreadsheet's number cell (exact to the fen).
[[nodiscard]] double fenToYuan(Fen fen);

} // namespace cmcheck
