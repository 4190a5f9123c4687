#pragma once

#include <QString>

#include <optional>

namespace cmcheck {

// What a number box takes beyond being a plain decimal number.
enum class NumberRange {
    AboveZero, // a size
    ZeroOrMore, // a price
};

// Every price up to this one comes back from a number field (a 32-bit float) to the fen: the
// float's step stays under half a fen below 2^17.
inline constexpr double LARGEST_PRICE_KEPT_TO_THE_FEN = 131071.99;

// Whether a price in yuan reads back from a number field as the same number of fen.
[[nodiscard]] bool keptToTheFen(double price);

// A number box's text as read for saving: the value, or the message that refuses the text.
struct BoxNumber {
    std::optional<double> value;
    // The text in plain ASCII and without surrounding spaces ("１２．５" gives "12.5"); what is
    // stored where the text itself is kept.
    QString text;
    // Names the box and the text as typed; empty when the value was read.
    QString refusal;
};

// Reads what was typed into a number box that is saved: only a plain decimal number (digits,
// at most one point with digits on both sides, an optional sign), surrounding spaces ignored,
// full-width digits and the full-width point read as their ASCII forms. The value must be
// finite, in range, and fit a number field (a 32-bit float; a size must stay above 0 there).
// A price must also come back to the fen from that field (keptToTheFen).
// List cells are read with textToNumber instead, which takes any text.
[[nodiscard]] BoxNumber readNumberBox(const QString& boxName, const QString& text, NumberRange range);

} // namespace cmcheck
