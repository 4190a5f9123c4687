/*
 * Checks the conversion of numbers to plain decimal text, through numberToText and numberChars,
 * and back again through textToNumber. Two tables drive parameterized tests, while plain tests
 * cover floats, integers and the extremes of the number types. Doubles are also compared with a
 * second formatter built on printf, over a reproducible set of random values. Another sweep ties
 * both directions together: a two-decimal value must give the same text from double and from
 * float, and read back to the number it came from.
 */
#include "casename.h"
#include "measure/numbertext.h"

#include <QString>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // One row of the formatting table. The name feeds the test's name through caseName, so it must
    // be unique in its table and made of letters, digits and underscores, as googletest demands.
    struct TextCase {
        const char* name;
        double value;
        const char* text;
    };

    CMCHECK_PRINT_AS_NAME(TextCase)

    class DoubleToTextTest : public testing::TestWithParam<TextCase> { };

    TEST_P(DoubleToTextTest, WritesAtMost15SignificantDigitsAsPlainDecimal)
    {
        // The two entry points must agree: numberToText yields a QString, numberChars works with a
        // buffer the caller supplies.
        EXPECT_EQ(numberToText(GetParam().value), QString::fromUtf8(GetParam().text));
        NumberChars buffer;
        EXPECT_EQ(numberChars(GetParam().value, buffer), GetParam().text);
    }

    // Doubles round to 15 significant digits, then lose trailing zeros after the point. So 0.1 +
    // 0.2, which is 0.30000000000000004, becomes 0.300000000000000 and then 0.3, while
    // 123456789012345678 becomes 123456789012346 plus three zeros that keep its magnitude. Leading
    // zeros don't count as digits: a third of 1e-7 has seven after the point and still shows 15
    // threes.
    const TextCase DOUBLE_CASES[] = {
        { "two_decimals", 25.4, "25.4" },
        { "whole_double_has_no_point", 21.0, "21" },
        { "tiny_value_has_no_exponent", 0.00001, "0.00001" },
        { "large_whole_value_has_no_exponent", 123456789.0, "123456789" },
        { "huge_value_has_no_exponent", 1e20, "100000000000000000000" },
        { "negative", -3.5, "-3.5" },
        { "negative_zero_reads_as_zero", -0.0, "0" },
        { "sum_drops_the_noise_past_15_digits", 0.1 + 0.2, "0.3" },
        { "computed_price_drops_its_noise", 1.2900660000000002, "1.290066" },
        { "small_computed_price_drops_its_noise", 0.33580920000000003, "0.3358092" },
        { "noise_of_a_negative_value_goes_too", -(0.1 + 0.2), "-0.3" },
        { "fifteen_digits_are_kept", 0.123456789012345, "0.123456789012345" },
        { "sixteenth_digit_rounds_the_fifteenth", 1.23456789012345678, "1.23456789012346" },
        { "rounding_carries_into_a_new_digit", 0.99999999999999989, "1" },
        { "digits_past_15_of_a_large_value_become_zeros", 123456789012345678.0, "123456789012346000" },
        { "tiny_value_keeps_15_significant_digits", 1.0 / 3.0 * 1e-7, "0.0000000333333333333333" },
        { "not_a_number_is_empty", std::numeric_limits<double>::quiet_NaN(), "" },
        { "infinity_is_empty", std::numeric_limits<double>::infinity(), "" },
        { "negative_infinity_is_empty", -std::numeric_limits<double>::infinity(), "" },
    };

    INSTANTIATE_TEST_SUITE_P(Double, DoubleToTextTest, testing::ValuesIn(DOUBLE_CASES), caseName<TextCase>);

    TEST(NumberToText, FloatsUseTheirOwnPrecision)
    {
        EXPECT_EQ(numberToText(21.0F), u"21");
        EXPECT_EQ(numberToText(12.7F), u"12.7");
        // The product is computed in double and narrowed afterwards, so this checks that the float
        // nearest to 72.009 reads without the digits its binary value has beyond float precision.
        EXPECT_EQ(numberToText(static_cast<float>(2835 * 0.0254)), u"72.009");
        EXPECT_EQ(numberToText(static_cast<float>(11811 * 0.0254)), u"299.9994");
        EXPECT_EQ(numberToText(0.00001F), u"0.00001");
        EXPECT_EQ(numberToText(std::numeric_limits<float>::infinity()), u"");
        // The same float widened to double shows its binary noise from the eighth digit on.
        EXPECT_EQ(numberToText(static_cast<double>(12.7F)), u"12.6999998092651");
    }

    TEST(NumberToText, TheExtremeDoublesAndIntegersFitTheBuffer)
    {
        NumberChars buffer;
        // 309 digits in all: 15 significant ones, the last rounded up from 1, then 294 zeros.
        EXPECT_EQ(numberChars(std::numeric_limits<double>::max(), buffer),
            "179769313486232" + std::string(294, '0'));
        // Sign, "0.", 323 zeros and 15 digits come to 341 characters, the longest text in this
        // test.
        EXPECT_EQ(numberChars(-std::numeric_limits<double>::denorm_min(), buffer),
            "-0." + std::string(323, '0') + "494065645841247");
        // A float is not cut at 15 digits: all 39 digits of its exact value are expected.
        EXPECT_EQ(numberChars(std::numeric_limits<float>::max(), buffer),
            "340282346638528859811704183484516925440");
        EXPECT_EQ(numberChars(std::numeric_limits<long long>::min(), buffer), "-9223372036854775808");
        EXPECT_EQ(numberToText(12.7F), QString::fromLatin1(numberChars(12.7F, buffer)));
    }

    // The 15-digit text from printf's own rounding of the exact value, laid out by hand.
    std::string printfFifteenDigits(double value)
    {
        std::array<char, 64> text {};
        // One digit before the point and 14 after it make the 15 significant digits; printf does
        // the rounding, so the rest is mere layout.
        std::snprintf(text.data(), text.size(), "%.14e", value);
        const std::string scientific(text.data());
        const std::size_t e = scientific.find('e');
        std::string digits;
        // Keeping digits alone drops the sign and the decimal point; the sign is put back below.
        for (const char c : scientific.substr(0, e)) {
            if (c >= '0' && c <= '9')
                digits += c;
        }
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
        // The exponent plus one is the count of digits before the point: 25.4 prints as
        // 2.54000000000000e+01, leaving digits "254" and whole 2, hence "25.4".
        const int whole = std::stoi(scientific.substr(e + 1)) + 1;
        std::string plain = scientific.front() == '-' ? "-" : "";
        // Three layouts: 0.00001 has whole -4, so four zeros follow "0."; 1e20 has whole 21 and
        // one digit, so 20 zeros are appended; otherwise the point falls inside the digits.
        if (whole <= 0)
            plain += "0." + std::string(static_cast<std::size_t>(-whole), '0') + digits;
        else if (static_cast<std::size_t>(whole) >= digits.size())
            plain += digits + std::string(static_cast<std::size_t>(whole) - digits.size(), '0');
        else
            plain += digits.substr(0, static_cast<std::size_t>(whole)) + "."
                + digits.substr(static_cast<std::size_t>(whole));
        return plain;
    }

    // Random doubles of every size, centimetres as the scan computes them, and values whose
    // shortest text ends on a 5 in the 16th digit (a tie there, not in the exact value).
    TEST(NumberToText, DoublesRoundAsTheExactValueDoes)
    {
        // The fixed seed repeats the same values on each run, so a failure can be reproduced.
        std::minstd_rand random(20270104);
        std::vector<double> values;
        for (int i = 0; i < 20000; ++i) {
            const double mantissa
                = static_cast<double>(random()) / static_cast<double>(std::minstd_rand::max());
            // The cast to int comes before the subtraction, since the unsigned remainder would
            // wrap below zero. The exponent runs from -1000 to 999.
            values.push_back(std::ldexp(mantissa, static_cast<int>(random() % 2000) - 1000));
            const auto pixels = static_cast<int>(random() % 20000 + 1);
            // Runs from 0.1 to 600.0, so the division below never meets zero.
            const auto dpi = static_cast<float>(random() % 6000) / 10.0F + 0.1F;
            values.push_back(pixels * 2.54 / static_cast<double>(dpi));
            std::string tie = "0.";
            for (int d = 0; d < 15; ++d)
                tie += static_cast<char>('0' + random() % 10);
            tie += '5';
            values.push_back(std::stod(tie) * std::pow(10.0, static_cast<int>(random() % 40) - 20));
        }
        values.push_back(std::numeric_limits<double>::min());
        values.push_back(std::numeric_limits<double>::min() / 3.0);
        // Zero must stay out of this list: for -0.0 printfFifteenDigits would write "-0", while
        // the table above wants "0". The generators above can't yield it, as minstd_rand never
        // returns 0 and each tie ends in 5.
        for (const double value : values) {
            NumberChars buffer;
            ASSERT_EQ(numberChars(value, buffer), printfFifteenDigits(value)) << value;
            ASSERT_EQ(numberChars(-value, buffer), printfFifteenDigits(-value)) << value;
        }
    }

    TEST(NumberToText, IntegersArePlainDigits)
    {
        EXPECT_EQ(numberToText(3000), u"3000");
        EXPECT_EQ(numberToText(137224), u"137224");
        EXPECT_EQ(numberToText(-5), u"-5");
        EXPECT_EQ(numberToText(0), u"0");
        // This is 2^53 + 1, which a double can't hold; a detour through double would print ...992.
        EXPECT_EQ(numberToText(9007199254740993LL), u"9007199254740993");
    }

    // Every two-decimal value a size table can hold must print alike whether it was computed in
    // double (the scan's centimetres) or typed into a float field (the size table), and read back.
    TEST(NumberToText, DoubleAndFloatAgreeOnEveryTwoDecimalValueUpTo1000)
    {
        int mismatches = 0;
        for (int hundredths = 1; hundredths <= 100000; ++hundredths) {
            // The hundredths need their own leading zero: 1205 gives "12.05", not "12.5".
            std::string decimal = std::to_string(hundredths / 100) + "." + (hundredths % 100 < 10 ? "0" : "")
                + std::to_string(hundredths % 100);
            double d = 0.0;
            float f = 0.0F;
            std::from_chars(decimal.data(), decimal.data() + decimal.size(), d);
            // Parsed straight from the decimal text, not narrowed from d, as a typed float would
            // be.
            std::from_chars(decimal.data(), decimal.data() + decimal.size(), f);
            // Brings the text to the expected form: "12.50" becomes "12.5" and "3.00" becomes "3".
            // The loop stops at the point, so the zeros of "100" survive.
            while (decimal.back() == '0')
                decimal.pop_back();
            if (decimal.back() == '.')
                decimal.pop_back();
            const QString expected = QString::fromStdString(decimal);
            const QString fromDouble = numberToText(d);
            const QString fromFloat = numberToText(f);
            // The float's text is read as a double and must narrow to exactly the float it came
            // from.
            const bool agrees = fromDouble == expected && fromFloat == expected
                && textToNumber(fromDouble) == d && static_cast<float>(textToNumber(fromFloat)) == f;
            // Details are printed for the first five mismatches, but the count goes on for the
            // check at the end.
            if (!agrees && ++mismatches <= 5) {
                ADD_FAILURE() << decimal << ": double gives " << fromDouble.toStdString() << ", float gives "
                              << fromFloat.toStdString();
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    struct ReadCase {
        const char* name;
        const char* text;
        double value;
    };

    CMCHECK_PRINT_AS_NAME(ReadCase)

    class TextToNumberTest : public testing::TestWithParam<ReadCase> { };

    TEST_P(TextToNumberTest, ReadsTheLongestLeadingDecimal)
    {
        // The comparison is exact, so reading must give the very double the compiler makes of the
        // literal.
        EXPECT_EQ(textToNumber(QString::fromUtf8(GetParam().text)), GetParam().value);
    }

    // Reading skips leading blanks, takes the longest prefix that forms a decimal and ignores the
    // rest. "  -.5x" gives -0.5, and "2e" stops before the e because no exponent digits follow.
    // Where no digit can be read, the result is 0 rather than an error.
    const ReadCase READ_CASES[] = {
        { "plain_decimal", "25.4", 25.4 },
        { "empty_text_is_zero", "", 0.0 },
        { "letters_are_zero", "abc", 0.0 },
        { "unit_after_the_number_is_ignored", "12.5元", 12.5 },
        { "spaces_around_are_skipped", "  42  ", 42.0 },
        { "tab_before_is_skipped", "\t3", 3.0 },
        { "negative", "-3.5", -3.5 },
        { "explicit_plus", "+7", 7.0 },
        { "leading_point", ".5", 0.5 },
        { "negative_leading_point_then_text", "  -.5x", -0.5 },
        { "trailing_point", "5.", 5.0 },
        { "second_point_ends_the_number", "1.2.3", 1.2 },
        { "comma_is_not_a_decimal_point_whatever_the_locale", "12,5", 12.0 },
        { "exponent", "1e3", 1000.0 },
        { "exponent_without_digits_is_ignored", "2e", 2.0 },
        { "hex_prefix_reads_the_zero", "0x10", 0.0 },
        { "sign_alone_is_zero", "-", 0.0 },
        { "point_alone_is_zero", ".", 0.0 },
        { "nan_word_is_zero", "nan", 0.0 },
        { "inf_word_is_zero", "inf", 0.0 },
        { "full_width_digits_are_not_digits", "１２", 0.0 },
        { "sum_text_reads_back_exactly", "0.30000000000000004", 0.1 + 0.2 },
    };

    INSTANTIATE_TEST_SUITE_P(Text, TextToNumberTest, testing::ValuesIn(READ_CASES), caseName<ReadCase>);

} // namespace
} // namespace cmcheck::test
