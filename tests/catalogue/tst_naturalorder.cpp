/*
 * Pins the order that naturalCompare and naturalLess give to file names. Each parameterised case
 * is a pair already in the expected order, and the test body checks it in both directions and
 * against itself. A separate test sorts a whole folder listing through naturalLess, so the
 * pairwise rules are also seen working together.
 */
#include "casename.h"
#include "catalogue/naturalorder.h"
#include "qstringprinter.h"

#include <QString>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    struct OrderCase {
        const char* name;
        const char16_t* earlier;
        const char16_t* later;
    };

    CMCHECK_PRINT_AS_NAME(OrderCase)

    class NaturalOrder : public testing::TestWithParam<OrderCase> { };

    TEST_P(NaturalOrder, EarlierNameComesFirst)
    {
        const QString earlier = QString::fromUtf16(GetParam().earlier);
        const QString later = QString::fromUtf16(GetParam().later);
        // Swapping the arguments must flip the sign and a name must equal itself; std::sort relies
        // on such a consistent ordering.
        EXPECT_LT(naturalCompare(earlier, later), 0);
        EXPECT_GT(naturalCompare(later, earlier), 0);
        EXPECT_EQ(naturalCompare(earlier, earlier), 0);
    }

    // The ties and the last pair turn on code points: x01 and x1 hold the same number, so '0'
    // (U+0030) before '1' (U+0031) decides. U+1F600 begins with the UTF-16 unit 0xD83D, which is
    // below 0xFFFD, so comparing units instead of code points would reverse that pair.
    INSTANTIATE_TEST_SUITE_P(Cases, NaturalOrder,
        testing::Values(OrderCase { "digits_compare_as_numbers", u"IMG_2.jpg", u"IMG_10.jpg" },
            OrderCase { "a_whole_name_of_digits_compares_as_a_number", u"9", u"10" },
            OrderCase { "later_digit_runs_compare_as_numbers_too", u"a1b2.png", u"a1b10.png" },
            OrderCase { "a_shared_start_ending_inside_a_number", u"IMG_12x.jpg", u"IMG_123.jpg" },
            OrderCase { "letters_ignore_case", u"apple.jpg", u"Banana.jpg" },
            OrderCase { "case_does_not_outweigh_the_number", u"img_3.JPG", u"IMG_10.jpg" },
            OrderCase { "a_name_before_its_longer_continuation", u"photo", u"photo1" },
            OrderCase { "numbers_longer_than_64_bits", u"a99999999999999999999", u"a100000000000000000000" },
            OrderCase { "names_equal_but_for_case_tie_by_code_point", u"B.jpg", u"b.jpg" },
            OrderCase { "equal_numbers_with_leading_zeros_tie_by_code_point", u"x01.jpg", u"x1.jpg" },
            OrderCase { "chinese_names_with_numbers", u"照片2.jpg", u"照片10.jpg" },
            OrderCase { "accented_letters_ignore_case", u"Äpfel2", u"äpfel10" },
            OrderCase { "punctuation_before_digits", u"a-1", u"a1" },
            OrderCase { "characters_beyond_the_basic_plane_by_code_point", u"\uFFFD", u"\U0001F600" }),
        caseName<OrderCase>);

    TEST(NaturalOrderSort, SortsAFolderTheWayAFileManagerShowsIt)
    {
        QStringList names { "IMG_10.jpg", "img_3.JPG", "IMG_2.jpg", "IMG_1.jpg", "IMG_100.jpg", "Cover.png",
            "a.txt" };
        std::sort(
            names.begin(), names.end(), [](const QString& a, const QString& b) { return naturalLess(a, b); });
        EXPECT_EQ(names,
            QStringList({ "a.txt", "Cover.png", "IMG_1.jpg", "IMG_2.jpg", "img_3.JPG", "IMG_10.jpg",
                "IMG_100.jpg" }));
    }

} // namespace
} // namespace cmcheck::test
