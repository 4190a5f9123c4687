#include "numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace cmcheck {

namespace {

    std::string_view zeroText(NumberChars& buffer)
    {
        buffer[0] = '0';
        return { buffer.data(), 1 };
    }

    template <typename Float> std::string_view shortestFixed(Float value, NumberChars& buffer)
    {
        if (!std::isfinite(value))
            return {};
        if (value == Float(0))
            return zeroText(buffer); // also for -0
        // Shortest round-trip text in fixed notation; the largest float or double fits.
        const auto [end, error]
            = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
        if (error != std::errc {})
            return {};
        return { buffer.data(), static_cast<std::size_t>(end - buffer.data()) };
    }

    // A number in scientific form: its significant digits (the first standing for 10^exponent)
    // and its sign.
    struct Decimal {
        bool negative = false;
        std::array<char, 24> digits {};
        std::size_t count = 0;
        int exponent = 0;
    };

    // Reads what to_chars wrote in scientific notation ("-d.ddde+XX").
    Decimal readScientific(std::string_view text)
    {
        Decimal decimal;
        const std::size_t e = text.find('e');
        decimal.negative = text.front() == '-';
        for (const char c : text.substr(0, e)) {
            if (c >= '0' && c <= '9' && decimal.count < decimal.digits.size())
                decimal.digits[decimal.count++] = c;
        }
        const std::string_view exponentText = text.substr(e + 1);
        std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
            exponentText.data() + exponentText.size(), decimal.exponent);
        return decimal;
    }

    void dropTrailingZeros(Decimal& decimal)
    {
        while (decimal.count > 1 && decimal.digits[decimal.count - 1] == '0')
            --decimal.count;
    }

    // The digits laid out as a plain decimal; a double's exponent keeps the text well inside
    // the buffer.
    std::string_view plainDecimal(const Decimal& decimal, NumberChars& buffer)
    {
        const std::string_view significant(decimal.digits.data(), decimal.count);
        char* out = buffer.data();
        const auto put = [&out](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
        const auto zeros = [&out](std::size_t count) { out = std::fill_n(out, count, '0'); };
        if (decimal.negative)
            put("-");
        const int wholeDigits = decimal.exponent + 1;
        if (wholeDigits <= 0) {
            put("0.");
            zeros(static_cast<std::size_t>(-wholeDigits));
            put(significant);
        } else if (static_cast<std::size_t>(wholeDigits) >= decimal.count) {
            put(significant);
            zeros(static_cast<std::size_t>(wholeDigits) - decimal.count);
        } else {
            put(significant.substr(0, static_cast<std::size_t>(wholeDigits)));
            put(".");
            put(significant.substr(static_cast<std::size_t>(wholeDigits)));
        }
        return { buffer.data(), static_cast<std::size_t>(out - buffer.data()) };
    }

    constexpr std::size_t SIGNIFICANT_DIGITS = 15;

    // The shortest digits that read back to the value, rounded to 15 once more. That gives the
    // value's own 15-digit rounding except where they end on a 5 in the 16th place, which may
    // be a tie the exact value is not, and for subnormal values, which hold fewer digits: none
    // then.
    std::optional<Decimal> roundedShortest(double value)
    {
        if (std::abs(value) < std::numeric_limits<double>::min())
            return std::nullopt;
        std::array<char, 32> text {};
        const auto [end, error]
            = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
        if (error != std::errc {})
            return std::nullopt;
        Decimal decimal = readScientific({ text.data(), static_cast<std::size_t>(end - text.data()) });
        if (decimal.count <= SIGNIFICANT_DIGITS)
            return decimal;
        if (decimal.count == SIGNIFICANT_DIGITS + 1 && decimal.digits[SIGNIFICANT_DIGITS] == '5')
            return std::nullopt;
        const bool up = decimal.digits[SIGNIFICANT_DIGITS] >= '5';
        decimal.count = SIGNIFICANT_DIGITS;
        if (up) {
            std::size_t i = SIGNIFICANT_DIGITS;
            while (i > 0 && decimal.digits[i - 1] == '9')
                decimal.digits[--i] = '0';
            if (i == 0) {
                // 999…9 rounds up to 1000…0, one place higher.
                decimal.digits[0] = '1';
                ++decimal.exponent;
            } else {
                ++decimal.digits[i - 1];
            }
        }
        dropTrailingZeros(decimal);
        return decimal;
    }

    // At most 15 significant digits, as a plain decimal without trailing zeros: the digits a
    // double holds for certain, so a computed value shows without its binary noise.
    std::string_view fifteenDigitsFixed(double value, NumberChars& buffer)
    {
        if (!std::isfinite(value))
            return {};
        if (value == 0.0)
            return zeroText(buffer); // also for -0
        if (const std::optional<Decimal> decimal = roundedShortest(value))
            return plainDecimal(*decimal, buffer);
        // "-d.dddddddddddddde+XXX": the exact value's digits rounded once.
        std::array<char, 32> scientific {};
        const auto [end, error] = std::to_chars(scientific.data(), scientific.data() + scientific.size(),
            value, std::chars_format::scientific, static_cast<int>(SIGNIFICANT_DIGITS) - 1);
        if (error != std::errc {})
            return {};
        Decimal decimal
            = readScientific({ scientific.data(), static_cast<std::size_t>(end - scientific.data()) });
        dropTrailingZeros(decimal);
        return plainDecimal(decimal, buffer);
    }

    std::string_view integerText(long long value, NumberChars& buffer)
    {
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        if (error != std::errc {})
            return {};
        return { buffer.data(), static_cast<std::size_t>(end - buffer.data()) };
    }

    QString latin1Text(std::string_view text)
    {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }

    // Accepts ASCII digits only, which keeps the narrowing to char in textToNumber lossless.
    bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    bool isSpace(QChar c)
    {
        // U+3000 is the ideographic space used in East Asian text.
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x3000);
    }

} // namespace

std::string_view numberChars(double value, NumberChars& buffer) { return fifteenDigitsFixed(value, buffer); }

std::string_view numberChars(float value, NumberChars& buffer) { return shortestFixed(value, buffer); }

std::string_view numberChars(long long value, NumberChars& buffer) { return integerText(value, buffer); }

QString numberToText(double value)
{
    NumberChars buffer;
    return latin1Text(numberChars(value, buffer));
}

QString numberToText(float value)
{
    NumberChars buffer;
    return latin1Text(numberChars(value, buffer));
}

QString numberToText(int value) { return numberToText(static_cast<long long>(value)); }

QString numberToText(long long value)
{
    NumberChars buffer;
    return latin1Text(numberChars(value, buffer));
}

QString numberToText(long value) { return numberToText(static_cast<long long>(value)); }

// Copies the accepted characters into an ASCII string for from_chars, so "  -12.50abc" is parsed
// as -12.50. Index j looks ahead over a fraction or exponent, which is taken over only once it
// proves complete.
double textToNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;

    // The longest prefix of the form [+-] digits [. digits] [e [+-] digits], with at least
    // one digit in the mantissa.
    std::string number;
    // A plus is dropped because from_chars would refuse it.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    qsizetype mantissaDigits = 0;
    while (i < n && isDigit(text[i])) {
        number += static_cast<char>(text[i].unicode());
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        std::string fraction;
        while (j < n && isDigit(text[j])) {
            fraction += static_cast<char>(text[j].unicode());
            ++j;
        }
        // Accepts "5." and ".5", but a point with no digit on either side is no number.
        if (mantissaDigits > 0 || !fraction.empty()) {
            number += '.';
            number += fraction;
            mantissaDigits += static_cast<qsizetype>(fraction.size());
            i = j;
        }
    }
    // Empty text, a lone sign or plain words end here, so the code below has at least one digit to
    // parse.
    if (mantissaDigits == 0)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            exponent += static_cast<char>(text[j].unicode());
            ++j;
        }
        const qsizetype firstDigit = j;
        while (j < n && isDigit(text[j])) {
            exponent += static_cast<char>(text[j].unicode());
            ++j;
        }
        // Without a digit after it the e is ordinary trailing text: "12em" reads as 12.
        if (j > firstDigit)
            number += exponent;
    }

    double value = 0.0;
    const char* first = number.data();
    const char* last = number.data() + number.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars reports overflow and underflow with this same code and leaves value untouched, so
    // the result has to be chosen here.
    if (error == std::errc::result_out_of_range) {
        // Too large gives an infinity (no cell shows it); too small gives zero.
        const bool negative = number.front() == '-';
        const auto ePos = number.find('e');
        const bool tooLarge = ePos == std::string::npos || number[ePos + 1] != '-';
        if (tooLarge)
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        return negative ? -0.0 : 0.0;
    }
    (void)end;
    return error == std::errc {} ? value : 0.0;
}

} // namespace cmcheck
