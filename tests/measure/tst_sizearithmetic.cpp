/*
 * Checks the arithmetic that turns pixels and resolution into centimetres and pixels per
 * centimetre, and the decimal rounding beneath it. Expected values are written as decimal text and
 * turned into doubles by typed(), so results are compared exactly, without a tolerance. The order
 * matters: the width is rounded to two places first, and the pixels per centimetre are derived
 * from that rounded width.
 */
#include "casename.h"
#include "measure/numbertext.h"
#include "measure/sizearithmetic.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The double a person gets by typing the decimal text: the oracle for every rounded value.
    double typed(const std::string& text)
    {
        double value = 0.0;
        // from_chars gives the nearest double and ignores the locale, so a decimal comma setting
        // cannot change the expected values. Text that is no number would leave 0.
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    struct WidthCase {
        std::string name;
        std::int32_t widthPx;
        float dpi;
        const char* widthCm;
        const char* pixelsPerCm;
    };

    CMCHECK_PRINT_AS_NAME(WidthCase)

    class WorkedValuesTest : public testing::TestWithParam<WidthCase> { };

    TEST_P(WorkedValuesTest, GiveTheTextsOfTheList)
    {
        const WidthCase& c = GetParam();
        // 4000 px at 350 dpi is 4000 / 350 * 2.54 = 29.0286, rounded to 29.03. The same rounded
        // value goes into the division below: 4000 / 29.03 = 137.79, shown as 138.
        const double cm = centimetres(c.widthPx, c.dpi);
        EXPECT_EQ(cm, typed(c.widthCm));
        EXPECT_EQ(numberToText(cm), QString::fromUtf8(c.widthCm));
        EXPECT_EQ(numberToText(pixelsPerCentimetre(c.widthPx, cm)), QString::fromUtf8(c.pixelsPerCm));
    }

    INSTANTIATE_TEST_SUITE_P(Worked, WorkedValuesTest,
        testing::Values(WidthCase { "3000_px_at_300_dpi", 3000, 300.0F, "25.4", "118" },
            WidthCase { "2480_px_at_300_dpi", 2480, 300.0F, "21", "118" },
            WidthCase { "4000_px_at_350_dpi", 4000, 350.0F, "29.03", "138" },
            WidthCase { "1000_px_at_72_dpi", 1000, 72.0F, "35.28", "28" },
            // Pixels per cm come from the rounded width: 1 / 0.04 = 25, not 28.
            WidthCase { "1_px_at_72_dpi_rounds_before_dividing", 1, 72.0F, "0.04", "25" }),
        caseName<WidthCase>);

    TEST(SizeArithmetic, HeightUsesItsOwnResolution)
    {
        EXPECT_EQ(numberToText(centimetres(2000, 300.0F)), u"16.93");
        // Half the resolution gives 33.867 before rounding, hence 33.87. Doubling the rounded
        // 16.93 would give 33.86.
        EXPECT_EQ(numberToText(centimetres(2000, 150.0F)), u"33.87");
    }

    TEST(SizeArithmetic, WholeCentimetresPrintLikeTheSizeTableFloat)
    {
        EXPECT_EQ(numberToText(centimetres(2480, 300.0F)), numberToText(21.0F));
        // 12.7F widened to double is about 12.6999998, so the texts agree only if a float is
        // printed with its own precision.
        EXPECT_EQ(numberToText(centimetres(1500, 300.0F)), numberToText(12.7F));
    }

    TEST(SizeArithmetic, ZeroResolutionOrZeroWidthGiveNoFiniteValue)
    {
        EXPECT_FALSE(std::isfinite(centimetres(100, 0.0F)));
        EXPECT_EQ(numberToText(centimetres(100, 0.0F)), u"");
        // 1 px at 600 dpi is 0.0042 cm, rounded 0: the pixels per cm divide by zero.
        const double cm = centimetres(1, 600.0F);
        EXPECT_EQ(cm, 0.0);
        // An infinite result prints as empty text, so a caller shows nothing instead of "inf".
        EXPECT_EQ(numberToText(pixelsPerCentimetre(1, cm)), u"");
    }

    struct RoundCase {
        const char* name;
        double value;
        int places;
        const char* expected;
    };

    CMCHECK_PRINT_AS_NAME(RoundCase)

    class RoundToPlacesTest : public testing::TestWithParam<RoundCase> { };

    TEST_P(RoundToPlacesTest, GivesTheDoubleOfTheRoundedDecimal)
    {
        const RoundCase& c = GetParam();
        // Plain equality treats -0.0 and 0.0 as equal, which is why the sign of a zero result has
        // a test of its own below.
        EXPECT_EQ(roundToPlaces(c.value, c.places), typed(c.expected));
    }

    // Guards against rounding by scaling: 2.675 * 100 comes out as exactly 267.5 in double and
    // would round up to 2.68, although the stored value lies below the half.
    const RoundCase ROUND_CASES[] = {
        { "product_with_binary_noise", 10.0 * 2.54, 2, "25.4" },
        // The double of a typed half lies a hair below or above it: its exact value decides.
        { "just_below_half_2_675", 2.675, 2, "2.67" },
        { "just_below_half_1_005", 1.005, 2, "1" },
        { "just_below_half_0_285", 0.285, 2, "0.28" },
        { "just_above_half_8_345", 8.345, 2, "8.35" },
        // Exactly representable halves round away from zero.
        { "exact_half_up", 0.125, 2, "0.13" },
        { "exact_half_negative", -0.125, 2, "-0.13" },
        { "exact_half_whole", 2.5, 0, "3" },
        { "exact_half_whole_negative", -2.5, 0, "-3" },
        { "places_default_to_whole_numbers", 118.4999, 0, "118" },
        { "tiny_negative_rounds_to_zero", -0.001, 2, "0" },
        { "huge_value_is_left_alone", 1e300, 2, "1e300" },
    };

    INSTANTIATE_TEST_SUITE_P(Round, RoundToPlacesTest, testing::ValuesIn(ROUND_CASES), caseName<RoundCase>);

    TEST(RoundToPlaces, NotFiniteStaysNotFinite)
    {
        // NaN is unequal even to itself, so it needs isnan, while infinity can be compared
        // directly.
        EXPECT_TRUE(std::isnan(roundToPlaces(std::numeric_limits<double>::quiet_NaN(), 2)));
        EXPECT_EQ(roundToPlaces(std::numeric_limits<double>::infinity(), 2),
            std::numeric_limits<double>::infinity());
    }

    TEST(RoundToPlaces, NegativeZeroResultIsPlainZero)
    {
        EXPECT_FALSE(std::signbit(roundToPlaces(-0.001, 2)));
    }

} // namespace
} // namespace cmcheck::test
