/*
 * Converts numbers to plain decimal text without an exponent, and reads a number back from the
 * start of a text. Doubles are rounded to 15 significant digits, floats get the shortest text that
 * gives the same float again, and values that are not finite become an empty string. Because of
 * the rounding, a double sent through text and back may differ in its last bits.
 */
#include "numbertext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace cmcheck {

namespace {

    template <typename Float> QString shortestFixed(Float value)
    {
        if (!std::isfinite(value))
            return {};
        if (value == Float(0))
            return QStringLiteral("0"); // also for -0
        // Shortest round-trip text in fixed notation; the largest float or double fits.
        std::array<char, std::numeric_limits<double>::max_exponent10 + 64> buffer {};
        const auto [end, error]
            = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
        if (error != std::errc {})
            return {};
        return QString::fromLatin1(buffer.data(), end - buffer.data());
    }

    // At most 15 significant digits, as a plain decimal without trailing zeros: the digits a
    // double holds for certain, so a computed value shows without its binary noise.
    QString fifteenDigitsFixed(double value)
    {
        if (!std::isfinite(value))
            return {};
        if (value == 0.0)
            return QStringLiteral("0"); // also for -0
        // "-d.dddddddddddddde+XXX": the digits rounded once, then laid out without the exponent.
        std::array<char, 32> buffer {};
        // Precision 14 means one digit before the point and 14 after it. 0.1 + 0.2 comes out as
        // 3.00000000000000e-01 and ends up as 0.3.
        const auto [end, error] = std::to_chars(
            buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 14);
        if (error != std::errc {})
            return {};
        const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
        const std::size_t e = text.find('e');
        const bool negative = text.front() == '-';
        std::string digits;
        for (const char c : text.substr(0, e)) {
            if (c >= '0' && c <= '9')
                digits += c;
        }
        int exponent = 0;
        const std::string_view exponentText = text.substr(e + 1);
        // from_chars accepts a minus but not a plus, so a leading plus is stepped over.
        std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
            exponentText.data() + exponentText.size(), exponent);
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();

        // The first digit stands for 10^exponent.
        std::string fixed = negative ? "-" : "";
        const int wholeDigits = exponent + 1;
        // 0.05 has digits 5 and exponent -2, so wholeDigits is -1 and one zero goes between the
        // point and the 5.
        if (wholeDigits <= 0) {
            fixed += "0.";
            fixed.append(static_cast<std::size_t>(-wholeDigits), '0');
            fixed += digits;
        } else if (static_cast<std::size_t>(wholeDigits) >= digits.size()) {
            // 1500 has digits 15 and wholeDigits 4, so two of the trimmed zeros come back.
            fixed += digits;
            fixed.append(static_cast<std::size_t>(wholeDigits) - digits.size(), '0');
        } else {
            // 12.5 has digits 125 and wholeDigits 2, so the point goes after the 12.
            fixed += digits.substr(0, static_cast<std::size_t>(wholeDigits));
            fixed += '.';
            fixed += digits.substr(static_cast<std::size_t>(wholeDigits));
        }
        return QString::fromLatin1(fixed.data(), static_cast<qsizetype>(fixed.size()));
    }

    // Accepts ASCII digits only, which keeps the narrowing to char in textToNumber lossless.
    bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    bool isSpace(QChar c)
    {
        // U+3000 is the ideographic space used in East Asian text.
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x3000);
    }

} // namespace

QString numberToText(double value) { return fifteenDigitsFixed(value); }

// Stays in float: 0.1F gives 0.1, while widening it to double first would give 0.100000001490116.
QString numberToText(float value) { return shortestFixed(value); }

QString numberToText(int value) { return QString::number(value); }

QString numberToText(long long value) { return QString::number(value); }

QString numberToText(long value) { return QString::number(static_cast<long long>(value)); }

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
