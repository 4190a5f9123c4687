/*
 * Checks the path from price and quantity text to a finished quote: amounts in whole fen, fen
 * shown as text, quantity text turned into a count, and order items built into lines, subtotals, a
 * total and a list of problems. Two orders of rounding are kept apart. lineAmount multiplies first
 * and rounds once, while buildQuote rounds the unit price first and multiplies that, so 0.4645152
 * × 3 is 139 fen in the one and 138 in the other. A refused value is std::nullopt from the text
 * helpers and a named problem in a quote.
 */
#include "order/money.h"
#include "order/quote.h"
#include "probeprinter.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    struct LineCase {
        const char* name;
        const char* price;
        int quantity;
        // std::nullopt means the price must be refused, which is different from a real amount of 0
        // such as 0.004999 gives.
        std::optional<Fen> amount;
    };

    class LineAmount : public testing::TestWithParam<LineCase> { };

    // Rounding after the multiplication matters for 0.0125 × 2: the exact 2.5 fen becomes 3, while
    // rounding 1.25 fen first would give 2. For a negative price the half moves away from zero, so
    // -100.5 fen becomes -101.
    TEST_P(LineAmount, IsPriceTimesQuantityRoundedHalfUpToTheFen)
    {
        const LineCase& c = GetParam();
        EXPECT_EQ(lineAmount(QString::fromUtf8(c.price), c.quantity), c.amount);
    }

    // Several of these are where a binary double lands just below the half (1.005 × 100 is
    // 100.49999…), so they fail for any computation that is not decimal.
    INSTANTIATE_TEST_SUITE_P(Order, LineAmount,
        testing::Values(LineCase { "a_size_price_is_taken_as_it_stands", "12.5", 1, 1250 },
            LineCase { "an_area_price_is_rounded_to_the_fen", "0.4645152", 1, 46 },
            LineCase { "the_line_is_rounded_after_multiplying", "0.4645152", 3, 139 },
            LineCase { "exactly_half_a_fen_rounds_up", "0.005", 1, 1 },
            LineCase { "just_below_half_a_fen_rounds_down", "0.004999", 1, 0 },
            LineCase { "a_decimal_half_that_a_double_misses_rounds_up", "1.005", 1, 101 },
            LineCase { "another_decimal_half_rounds_up", "2.675", 1, 268 },
            LineCase { "a_half_reached_by_the_quantity_rounds_up", "0.0125", 2, 3 },
            LineCase { "a_negative_price_rounds_away_from_zero", "-1.005", 1, -101 },
            LineCase { "the_largest_quantity_is_exact", "12", 9999, 11'998'800 },
            LineCase { "an_empty_price_is_no_number", "", 1, std::nullopt },
            LineCase { "a_price_with_a_unit_is_no_number", "12.5元", 1, std::nullopt },
            LineCase { "an_exponent_is_no_plain_number", "1e3", 1, std::nullopt },
            LineCase { "a_price_beyond_any_order_is_refused", "99999999999999", 1, std::nullopt }),
        caseName<LineCase>);

    TEST(FenText, HasTwoDecimalsAndItsSign)
    {
        EXPECT_EQ(fenToText(1250), u"12.50");
        EXPECT_EQ(fenToText(7), u"0.07");
        // Whole-number division of -5 by 100 gives 0 and loses the sign, so the minus has to be
        // carried separately.
        EXPECT_EQ(fenToText(-5), u"-0.05");
        EXPECT_EQ(fenToText(0), u"0.00");
    }

    struct QuantityCase {
        const char* name;
        const char* text;
        std::optional<int> quantity;
    };

    class Quantity : public testing::TestWithParam<QuantityCase> { };

    // The values 0 and 10000 sit just outside the accepted range. A fraction is refused and not
    // cut down to 1, so a typing slip can't change the number of prints unnoticed.
    TEST_P(Quantity, IsAWholeNumberFromOneTo9999)
    {
        const QuantityCase& c = GetParam();
        EXPECT_EQ(parseQuantity(QString::fromUtf8(c.text)), c.quantity);
    }

    INSTANTIATE_TEST_SUITE_P(Order, Quantity,
        testing::Values(QuantityCase { "one", "1", 1 }, QuantityCase { "the_largest", "9999", 9999 },
            QuantityCase { "spaces_around_are_allowed", " 7 ", 7 },
            QuantityCase { "zero_is_refused", "0", std::nullopt },
            QuantityCase { "beyond_9999_is_refused", "10000", std::nullopt },
            QuantityCase { "a_negative_number_is_refused", "-1", std::nullopt },
            QuantityCase { "a_fraction_is_refused", "1.5", std::nullopt },
            QuantityCase { "an_empty_text_is_refused", "", std::nullopt },
            QuantityCase { "a_word_is_refused", "两", std::nullopt },
            QuantityCase { "full_width_digits_read_as_ascii", "１２", 12 }),
        caseName<QuantityCase>);

    // parseQuantity refuses an empty text, but a cell nobody filled in means one print. The
    // default covers only the empty cell: a written 0 is still refused.
    TEST(Quantity, AnEmptyCellCountsAsOnePrint)
    {
        EXPECT_EQ(quantityOfCell(QString()), 1);
        EXPECT_EQ(quantityOfCell(QStringLiteral("0")), std::nullopt);
    }

    // The values are positional, so they depend on the order of the OrderItem fields. The folder
    // stays empty until a test sets it, and the fixed 15.24 and 10.16 are what a line without a
    // size name shows as its size.
    OrderItem item(const char* name, const char* size, const char* price, const char* quantity = "1")
    {
        return { QString::fromUtf8(name), {}, QString::fromUtf8(size), QStringLiteral("15.24"),
            QStringLiteral("10.16"), QString::fromUtf8(price), QString::fromUtf8(quantity) };
    }

    TEST(BuildQuote, EachLineIsItsPrintedUnitPriceTimesItsQuantityAndTheTotalTheirSum)
    {
        // Ten lines of 0.1 元: a double sum gives 0.9999999999999999; fen give 1.00 exactly.
        std::vector<OrderItem> items(10, item("a.jpg", "5寸", "0.1"));
        items.push_back(item("b.jpg", "未设置此尺寸", "0.4645152", "3"));
        items.push_back(item("c.jpg", "6寸", "2.675", "2"));
        // An empty size name and 未设置此尺寸 both fall back to the centimetres, so this item joins
        // b.jpg in one subtotal: 138 + 46 = 184 fen.
        items.push_back(item("d.jpg", "", "0.4645152"));

        const QuoteBuild build = buildQuote(items);

        ASSERT_TRUE(build.problems.isEmpty()) << build.problems.join(u'\n').toStdString();
        const Quote& quote = build.quote;
        ASSERT_EQ(quote.lines.size(), 13U);
        EXPECT_EQ(quote.lines[10].size, u"15.24 × 10.16 厘米");
        EXPECT_EQ(quote.lines[10].unitPrice, 46);
        EXPECT_EQ(quote.lines[10].amount, 138); // 0.46 × 3 as printed, not 0.4645152 × 3 rounded
        EXPECT_EQ(quote.lines[11].amount, 536); // 2.68 × 2, not 2.675 × 2 rounded
        EXPECT_EQ(quote.lines[12].number, 13);
        // Each subtotal holds size, lines, prints and amount, in the order the sizes first appear.
        // The amounts 100 + 184 + 536 make the total of 820 fen.
        const std::vector<SizeSubtotal> subtotals { { QStringLiteral("5寸"), 10, 10, 100 },
            { QStringLiteral("15.24 × 10.16 厘米"), 2, 4, 184 }, { QStringLiteral("6寸"), 1, 2, 536 } };
        EXPECT_EQ(quote.subtotals, subtotals);
        EXPECT_EQ(quote.prints, 16);
        EXPECT_EQ(fenToText(quote.total), u"8.20");
    }

    // Only a repeated name gets its folder: 其他.jpg has a folder too but stays bare. The first
    // 封面.jpg has no folder to show. Problems use the same naming, so the operator can tell which
    // 封面.jpg is meant.
    TEST(BuildQuote, ANameThatRepeatsIsShownWithItsFolder)
    {
        std::vector<OrderItem> items { item("封面.jpg", "5寸", "1"), item("封面.jpg", "5寸", "1"),
            item("其他.jpg", "5寸", "1"), item("封面.jpg", "5寸", "x") };
        items[1].folder = QStringLiteral("精修");
        items[2].folder = QStringLiteral("精修");
        items[3].folder = QStringLiteral("精修/二");
        const QuoteBuild build = buildQuote(items);
        ASSERT_EQ(build.quote.lines.size(), 3U);
        EXPECT_EQ(build.quote.lines[0].name, u"封面.jpg");
        EXPECT_EQ(build.quote.lines[1].name, u"精修/封面.jpg");
        EXPECT_EQ(build.quote.lines[2].name, u"其他.jpg");
        EXPECT_EQ(build.problems,
            QStringList { QStringLiteral("精修/二/封面.jpg：单价“x”不是数字，请先点击“计算选中图片成本”") });
    }

    // One bad picture doesn't stop the others: the problems are collected in item order, and the
    // pictures that can be priced still become lines.
    TEST(BuildQuote, NamesEveryPictureItCannotPrice)
    {
        const QuoteBuild build = buildQuote(
            { item("a.jpg", "5寸", "", "1"), item("b.jpg", "5寸", "3", "0"), item("c.jpg", "5寸", "3", "2"),
                item("d.jpg", "5寸", "-100", "1"), item("e.jpg", "5寸", "0.004", "2") });
        EXPECT_EQ(build.problems,
            QStringList({ QStringLiteral("a.jpg：单价“”不是数字，请先点击“计算选中图片成本”"),
                QStringLiteral("b.jpg：份数“0”不是 1 到 9999 之间的整数"),
                QStringLiteral("d.jpg：单价“-100”是负数") }));
        ASSERT_EQ(build.quote.lines.size(), 2U);
        EXPECT_EQ(build.quote.total, 600);
        // 0.004 元 is 0.4 fen and rounds to 0 before the quantity counts, so two prints stay at 0.
        // Multiplying first would give 0.8 fen and a line of 1.
        EXPECT_EQ(build.zeroLines, QStringList { QStringLiteral("e.jpg（5寸）") })
            << "a price below half a fen prints 0.00 and is named";
    }

} // namespace
} // namespace cmcheck
