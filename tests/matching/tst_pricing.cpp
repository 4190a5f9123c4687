/*
 * Checks how priceSelected() writes a cost into the rows of a picture list and sums the ticked
 * ones. Each case fills a PictureListModel and a SizeListModel, makes the call, and then compares
 * the cost column as text and the total as both text and number. Texts are compared exactly, so
 * the cases also pin down the single-precision arithmetic behind them.
 */
#include "casename.h"
#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "matching/pricing.h"
#include "qstringprinter.h"

#include <QList>

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // A picture row as the check leaves it: centimetre texts, size name, cost, tick, and the
    // number of prints (empty as in a row from before quantities).
    struct Picture {
        QString widthCm;
        QString heightCm;
        QString sizeName;
        QString cost;
        bool ticked = true;
        // An empty quantity counts as one print.
        QString quantity = {};
    };

    struct CostCase {
        const char* name;
        QList<SizeEntry> sizes;
        // Kept as text because unreadable input is a case too: "abc" counts as a price of 0.
        QString pricePerSquareMetre;
        std::vector<Picture> pictures;
        QStringList expectedCosts; // column 11 of each picture afterwards
        QString expectedTotal;
    };

    CMCHECK_PRINT_AS_NAME(CostCase)

    void fill(PictureListModel& model, const std::vector<Picture>& pictures)
    {
        for (const Picture& picture : pictures) {
            // The new row starts out unfilled, and the index returned is what the calls below
            // write to.
            const int row = model.appendRow();
            model.setCell(row, PictureColumn::WIDTH_CM, picture.widthCm);
            model.setCell(row, PictureColumn::HEIGHT_CM, picture.heightCm);
            model.setCell(row, PictureColumn::SIZE_NAME, picture.sizeName);
            model.setCell(row, PictureColumn::COST, picture.cost);
            model.setCell(row, PictureColumn::QUANTITY, picture.quantity);
            model.setTicked(row, picture.ticked);
        }
    }

    // Takes unticked rows as well, since they are priced even though they do not enter the total.
    QStringList costs(const PictureListModel& model)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.cell(row, PictureColumn::COST);
        return texts;
    }

    class PriceSelected : public testing::TestWithParam<CostCase> { };

    // The model is changed in place, so the costs are read from it after the call while the total
    // comes from the result.
    TEST_P(PriceSelected, PricesEveryPictureAndSumsTheTickedOnes)
    {
        const CostCase& c = GetParam();
        PictureListModel pictures;
        fill(pictures, c.pictures);
        SizeListModel sizes;
        sizes.setEntries(c.sizes);

        const CostResult result = priceSelected(pictures, sizes, c.pricePerSquareMetre);

        EXPECT_EQ(costs(pictures), c.expectedCosts);
        EXPECT_EQ(result.totalText, c.expectedTotal);
        // An exact comparison is intended: the number must be the very float that the expected
        // text denotes.
        EXPECT_EQ(result.total, c.expectedTotal.toFloat());
    }

    // The price 12.5 has an exact binary form, so rounding seen in a total comes from the other
    // amounts.
    const QList<SizeEntry> EIGHT_INCH { { "8寸", 20.32F, 25.4F, 12.5F } };

    // Area price: 15.24 × 10.16 cm is 0.01548384 m², times 30 gives 0.4645152. Prints: 3 × 12.5 +
    // 2 × 0.4645152 + 12.5 gives 50.92903, without the unticked five. An empty size name leaves
    // the old cost alone unless an entry has an empty name too. In the last case 16777216 + 1
    // rounds back to 16777216 after each addition, where a double would reach 16777218.
    INSTANTIATE_TEST_SUITE_P(Cases, PriceSelected,
        testing::Values(CostCase { "a_matched_picture_costs_its_size_price", EIGHT_INCH, "30",
                            { { "20.32", "25.4", "8寸", "" } }, { "12.5" }, "12.5" },
            CostCase { "a_picture_without_a_size_costs_its_unrounded_area_price", EIGHT_INCH, "30",
                { { "15.24", "10.16", "未设置此尺寸", "" } }, { "0.4645152" }, "0.4645152" },
            CostCase { "an_unticked_picture_is_priced_but_not_summed", EIGHT_INCH, "30",
                { { "20.32", "25.4", "8寸", "", false }, { "15.24", "10.16", "未设置此尺寸", "" } },
                { "12.5", "0.4645152" }, "0.4645152" },
            CostCase { "with_no_picture_ticked_the_total_is_0", EIGHT_INCH, "30",
                { { "20.32", "25.4", "8寸", "", false } }, { "12.5" }, "0" },
            CostCase { "before_any_check_nothing_is_priced_and_old_costs_are_summed", EIGHT_INCH, "30",
                { { "20.32", "25.4", "", "7" }, { "15.24", "10.16", "", "" } }, { "7", "" }, "7" },
            CostCase { "each_ticked_picture_counts_its_prints", EIGHT_INCH, "30",
                { { "20.32", "25.4", "8寸", "", true, "3" },
                    { "15.24", "10.16", "未设置此尺寸", "", true, "2" },
                    { "20.32", "25.4", "8寸", "", false, "5" }, { "20.32", "25.4", "8寸", "", true, "1" } },
                { "12.5", "0.4645152", "12.5", "12.5" }, "50.92903" },
            CostCase { "a_name_no_longer_in_the_size_list_keeps_its_cost", EIGHT_INCH, "30",
                { { "20.32", "25.4", "已删除的尺寸", "3" } }, { "3" }, "3" },
            CostCase { "a_size_with_an_empty_name_prices_every_unchecked_picture",
                { { "", 1, 1, 2.5F }, { "8寸", 20.32F, 25.4F, 12.5F } }, "30",
                { { "15.24", "10.16", "", "" }, { "20.32", "25.4", "8寸", "" } }, { "2.5", "12.5" }, "15" },
            CostCase { "of_two_sizes_of_one_name_the_later_price_wins",
                { { "8寸", 20.32F, 25.4F, 12.5F }, { "8寸", 1, 1, 14 } }, "30",
                { { "20.32", "25.4", "8寸", "" } }, { "14" }, "14" },
            CostCase { "a_price_per_square_metre_that_is_no_number_counts_as_0", EIGHT_INCH, "abc",
                { { "15.24", "10.16", "未设置此尺寸", "5" } }, { "0" }, "0" },
            CostCase { "each_partial_sum_is_rounded_to_single_precision", { { "一角", 1, 1, 0.1F } }, "30",
                std::vector<Picture>(10, { "1", "1", "一角", "" }), QStringList(10, "0.1"), "1.0000001" },
            CostCase { "a_small_price_added_to_a_large_total_is_lost_in_single_precision",
                { { "大", 1, 1, 16777216.0F }, { "一元", 2, 2, 1 } }, "30",
                { { "1", "1", "大", "" }, { "2", "2", "一元", "" }, { "2", "2", "一元", "" } },
                { "16777216", "1", "1" }, "16777216" }),
        caseName<CostCase>);

    // Pricing again must replace the costs and not add to them. The unticked 10 × 10 cm picture
    // costs 0.01 m² × 30 = 0.3 but stays out of the total, 12.5 + 0.4645152, shown as 12.964515.
    TEST(PriceSelectedTwice, GivesTheSameCostsAndTotal)
    {
        PictureListModel pictures;
        fill(pictures,
            { { "20.32", "25.4", "8寸", "" }, { "15.24", "10.16", "未设置此尺寸", "" },
                { "10", "10", "未设置此尺寸", "", false } });
        SizeListModel sizes;
        sizes.setEntries(EIGHT_INCH);

        const CostResult first = priceSelected(pictures, sizes, "30");
        // Taken before the second call, which writes to the same column.
        const QStringList firstCosts = costs(pictures);
        const CostResult second = priceSelected(pictures, sizes, "30");

        EXPECT_EQ(firstCosts, QStringList({ "12.5", "0.4645152", "0.3" }));
        EXPECT_EQ(costs(pictures), firstCosts);
        EXPECT_EQ(second.totalText, first.totalText);
        EXPECT_EQ(second.totalText, "12.964515");
    }

} // namespace
} // namespace cmcheck::test
