/*
 * Checks how pictures are matched to standard sizes and judged for printing, from the single
 * functions up to the object that keeps a list current. matchStandardSizes() writes a size name
 * into the picture's row. assessReadiness() takes resolution and quality from that named size, but
 * finds its suggestion from the pixels and the table. ReadinessKeeper refills these cells when
 * rows, size names, the size table or the options change. The expected numbers follow from pixels
 * divided by inches, with 2.54 centimetres to the inch.
 */
#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "data/sizepresets.h"
#include "matching/readiness.h"
#include "matching/readinesskeeper.h"
#include "matching/standardsizecheck.h"
#include "measure/numbertext.h"
#include "probeprinter.h"
#include "qstringprinter.h"

#include <QList>

#include <string>

#include <gtest/gtest.h>

namespace cmcheck {

// Stands in the namespace of Readiness because GoogleTest finds a PrintTo by the type's namespace.
// Inside the test namespace it would not be found.
inline void PrintTo(const Readiness& r, std::ostream* os)
{
    *os << "{" << r.effectivePpi.toStdString() << " | " << r.quality.toStdString() << " | "
        << r.suggestedSize.toStdString() << "}";
}

} // namespace cmcheck

namespace cmcheck::test {
namespace {

    // A picture as the list holds it: pixel size, centimetres and the name in column 10.
    PictureRow picture(const QString& widthPx, const QString& heightPx, const QString& widthCm,
        const QString& heightCm, const QString& sizeName = {})
    {
        // The numbers are passed as texts because the cells hold texts. Empty ones stand for a
        // file whose size is not known. The three readiness cells are left unset, for the code
        // under test to fill.
        PictureRow row;
        row.setCell(PictureColumn::NAME, u"IMG_1.jpg");
        row.setCell(PictureColumn::WIDTH_PX, widthPx);
        row.setCell(PictureColumn::HEIGHT_PX, heightPx);
        row.setCell(PictureColumn::WIDTH_CM, widthCm);
        row.setCell(PictureColumn::HEIGHT_CM, heightCm);
        row.setCell(PictureColumn::SIZE_NAME, sizeName);
        return row;
    }

    // For matching cases, where the centimetres decide. The pixel size is a fixed filler.
    PictureRow measuring(const QString& widthCm, const QString& heightCm)
    {
        return picture("1800", "1200", widthCm, heightCm);
    }

    // Leaves the resolution thresholds at their defaults, which the readiness cases show to be 250
    // for sharp and 150 for usable.
    ReadinessOptions matching(double toleranceMm, bool rotated)
    {
        return ReadinessOptions { .toleranceMm = toleranceMm, .rotated = rotated };
    }

    // ---- matching with tolerance and rotation ----

    struct MatchCase {
        std::string name;
        ReadinessOptions options;
        QList<SizeEntry> sizes;
        PictureRow picture;
        QString expected; // column 10 afterwards
    };

    void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

    class LabMatching : public testing::TestWithParam<MatchCase> { };

    // Matching works on the models and writes its result into the picture's row, so the cell is
    // read back afterwards.
    TEST_P(LabMatching, writesTheNearestSizeWithinTheTolerance)
    {
        const MatchCase& c = GetParam();
        PictureListModel pictures;
        pictures.appendRows({ c.picture });
        SizeListModel sizes;
        sizes.setEntries(c.sizes);

        matchStandardSizes(pictures, sizes, c.options);

        EXPECT_EQ(pictures.cell(0, PictureColumn::SIZE_NAME), c.expected);
    }

    // The tolerance applies to each side and includes its limit: 1 mm accepts 15.14 for 15.24,
    // which is 0.10 cm off, and refuses 15.13. Rounding in the stored floats must not shift that
    // limit. Among several matches the nearest wins, so 15.22 beats the later 15.3. 15.2 and 15.28
    // are both 0.04 away, and the later entry is taken. Empty centimetres are not read as 0, or
    // the size 0 × 0 would match.
    INSTANTIATE_TEST_SUITE_P(Cases, LabMatching,
        testing::Values(MatchCase { "default_options_compare_texts_so_15_2_is_not_15_24", {},
                            { { "近似", 15.2F, 10.2F, 1 } }, measuring("15.24", "10.16"), "未设置此尺寸" },
            MatchCase { "default_options_match_equal_texts", {}, { { "6寸", 15.24F, 10.16F, 1 } },
                measuring("15.24", "10.16"), "6寸" },
            MatchCase { "one_mm_takes_a_side_ten_hundredths_off", matching(1, false),
                { { "6寸", 15.14F, 10.26F, 1 } }, measuring("15.24", "10.16"), "6寸" },
            MatchCase { "one_mm_does_not_take_eleven_hundredths", matching(1, false),
                { { "6寸", 15.13F, 10.16F, 1 } }, measuring("15.24", "10.16"), "未设置此尺寸" },
            MatchCase { "half_a_mm_is_five_hundredths", matching(0.5, false),
                { { "6寸", 15.19F, 10.11F, 1 } }, measuring("15.24", "10.16"), "6寸" },
            MatchCase { "without_rotation_a_turned_size_does_not_match", matching(0.5, false),
                { { "6寸", 10.16F, 15.24F, 1 } }, measuring("15.24", "10.16"), "未设置此尺寸" },
            MatchCase { "rotation_matches_a_turned_size", matching(0, true), { { "6寸", 10.16F, 15.24F, 1 } },
                measuring("15.24", "10.16"), "6寸" },
            MatchCase { "rotation_with_tolerance", matching(1, true), { { "6寸", 10.2F, 15.2F, 1 } },
                measuring("15.24", "10.16"), "6寸" },
            MatchCase { "of_two_sizes_within_tolerance_the_nearer_wins_even_first", matching(1, false),
                { { "近", 15.22F, 10.16F, 1 }, { "远", 15.3F, 10.16F, 1 } }, measuring("15.24", "10.16"),
                "近" },
            MatchCase { "a_tie_goes_to_the_later_entry", matching(1, false),
                { { "前", 15.2F, 10.16F, 1 }, { "后", 15.28F, 10.16F, 1 } }, measuring("15.24", "10.16"),
                "后" },
            MatchCase { "a_picture_without_centimetres_matches_nothing", matching(1, true),
                { { "零", 0, 0, 1 } }, picture("", "", "", ""), "未设置此尺寸" }),
        caseName<MatchCase>);

    // The text for no match is written where the name was empty, as in the cases above. A name
    // that is already there stays, so matching again with other sizes does not erase it.
    TEST(LabMatching, aPictureThatMatchesNothingNowKeepsItsEarlierName)
    {
        PictureListModel pictures;
        pictures.appendRows({ picture("1800", "1200", "15.24", "10.16", "旧名") });
        SizeListModel sizes;
        sizes.setEntries({ { "A4", 21, 29.7F, 1 } });
        matchStandardSizes(pictures, sizes, matching(1, true));
        EXPECT_EQ(pictures.cell(0, PictureColumn::SIZE_NAME), "旧名");
    }

    // ---- readiness of one picture ----

    // The sizes of the worked example: 6寸, A4 and 12寸.
    const QList<SizeEntry> STUDIO_SIZES { { "6寸", 15.24F, 10.16F, 1 }, { "A4", 21, 29.7F, 1 },
        { "12寸", 30.48F, 25.4F, 1 } };

    struct ReadinessCase {
        std::string name;
        PictureRow picture;
        ReadinessOptions options;
        // In the order resolution, quality, suggested size. The first two are empty when the
        // picture's size name is not in the table.
        Readiness expected;
    };

    void PrintTo(const ReadinessCase& c, std::ostream* os) { *os << c.name; }

    class PictureReadiness : public testing::TestWithParam<ReadinessCase> { };

    // Resolution is the smaller of the two sides' values: 1800 × 900 on 6 × 4 inches gives 300 and
    // 225, so 225. It is rounded before it is judged: 1497 / 6 = 249.5 becomes 250 and counts as
    // sharp. An upright 1200 × 1800 on 6寸 gives 300 with rotation, but 1200 / 6 = 200 without.
    TEST_P(PictureReadiness, givesPpiQualityAndSuggestedSize)
    {
        const ReadinessCase& c = GetParam();
        // A suggestion must reach the sharp threshold. 1800 × 1300 is closer in shape to A4, but
        // its long side gives about 154 ppi there, so 6寸 is suggested with cropping.
        EXPECT_EQ(assessReadiness(c.picture, STUDIO_SIZES, c.options), c.expected);
    }

    // 6寸 is 6 × 4 inches, so 1500 × 1000 pixels print it at exactly 250 ppi.
    INSTANTIATE_TEST_SUITE_P(Cases, PictureReadiness,
        testing::Values(
            ReadinessCase { "phone_picture_at_72_dpi_suggests_the_least_cropping_size",
                picture("4032", "3024", "142.24", "106.68", "未设置此尺寸"), {}, { "", "", "A4（需裁切）" } },
            ReadinessCase { "the_suggestion_ignores_the_stored_dpi",
                picture("1800", "1200", "63.5", "42.33", "未设置此尺寸"), {}, { "", "", "6寸" } },
            ReadinessCase { "print_ready_6_inch", picture("1800", "1200", "15.24", "10.16", "6寸"), {},
                { "300", "清晰", "6寸" } },
            ReadinessCase { "exactly_the_sharp_threshold", picture("1500", "1000", "15.24", "10.16", "6寸"),
                {}, { "250", "清晰", "6寸" } },
            ReadinessCase { "249_5_rounds_up_to_sharp", picture("1497", "998", "15.24", "10.16", "6寸"), {},
                { "250", "清晰", "6寸" } },
            ReadinessCase { "just_below_sharp_is_usable_and_suggests_nothing",
                picture("1494", "996", "15.24", "10.16", "6寸"), {}, { "249", "可用", "无" } },
            ReadinessCase { "exactly_the_usable_threshold", picture("900", "600", "15.24", "10.16", "6寸"),
                {}, { "150", "可用", "无" } },
            ReadinessCase { "below_usable_is_low", picture("894", "596", "15.24", "10.16", "6寸"), {},
                { "149", "偏低", "无" } },
            ReadinessCase { "the_smaller_side_decides", picture("1800", "900", "15.24", "7.62", "6寸"), {},
                { "225", "可用", "无" } },
            ReadinessCase { "thresholds_come_from_the_options",
                picture("1800", "1200", "15.24", "10.16", "6寸"), { .goodPpi = 400, .minPpi = 301 },
                { "300", "偏低", "无" } },
            ReadinessCase { "a_size_no_longer_in_the_table_gives_no_ppi",
                picture("1800", "1200", "15.24", "10.16", "8寸"), {}, { "", "", "6寸" } },
            ReadinessCase { "a_picture_of_another_shape_needs_cropping",
                picture("1800", "1300", "15.24", "11.01", "未设置此尺寸"), {}, { "", "", "6寸（需裁切）" } },
            ReadinessCase { "portrait_pixels_suggest_a_landscape_size_long_side_to_long_side",
                picture("1200", "1800", "10.16", "15.24", "未设置此尺寸"), {}, { "", "", "6寸" } },
            ReadinessCase { "a_turned_match_takes_the_size_turned",
                picture("1200", "1800", "10.16", "15.24", "6寸"), matching(0, true),
                { "300", "清晰", "6寸" } },
            ReadinessCase { "without_rotation_the_size_is_taken_as_stored",
                picture("1200", "1800", "10.16", "15.24", "6寸"), {}, { "200", "可用", "6寸" } },
            ReadinessCase { "a_file_without_pixels_gets_nothing", picture("", "", "", "", "未设置此尺寸"), {},
                { "", "", "" } }),
        caseName<ReadinessCase>);

    // ---- suggestions among the three sets of common sizes ----

    struct SuggestionCase {
        std::string name;
        const char* widthPx;
        const char* heightPx;
        const char* suggested;
    };
    CMCHECK_PRINT_AS_NAME(SuggestionCase)

    class Suggestion : public testing::TestWithParam<SuggestionCase> { };

    // All preset sizes compete in one list, so sizes of nearly the same shape, such as 6寸 and A6,
    // must be told apart by the rules and not by which set is loaded.
    TEST_P(Suggestion, FitsWithoutCropWhereItCanAndStaysWithItsKindOfSize)
    {
        QList<SizeEntry> sizes;
        for (const SizePreset& preset : sizePresets()) {
            // The sides go through float, as in a size entry read from the table. The price plays
            // no part in a suggestion and is set to 0.
            for (const SizeTexts& size : preset.sizes)
                sizes.append({ size.name, static_cast<float>(textToNumber(size.width)),
                    static_cast<float>(textToNumber(size.height)), 0 });
        }
        const QString widthPx = QString::fromUtf8(GetParam().widthPx);
        const QString heightPx = QString::fromUtf8(GetParam().heightPx);
        // The 1 × 1 centimetres are fillers, as the suggestion goes by pixels. A phone picture of
        // 4032 × 3024 gets 16寸, 16 × 12 inches, because 4032 / 16 = 252 still reaches 250. A 1200
        // × 800 picture falls short of 6寸, which needs 1500 × 1000, and gets none rather than an
        // ID photo size.
        EXPECT_EQ(assessReadiness(picture(widthPx, heightPx, "1", "1"), sizes, {}).suggestedSize,
            QString::fromUtf8(GetParam().suggested));
    }

    // Pixel sizes at 300 ppi unless said otherwise.
    INSTANTIATE_TEST_SUITE_P(Cases, Suggestion,
        testing::Values(SuggestionCase { "an_exact_6_inch_file_gets_6_inch_not_a6", "1800", "1200", "6寸" },
            SuggestionCase { "an_exact_8_inch_file_gets_8_inch_not_a5", "2400", "1800", "8寸" },
            SuggestionCase { "an_exact_10_inch_file_gets_10_inch_not_a4", "3000", "2400", "10寸" },
            SuggestionCase { "an_exact_16_inch_file_gets_16_inch_not_a3", "4800", "3600", "16寸" },
            SuggestionCase { "a_portrait_6_inch_file_gets_6_inch", "1200", "1800", "6寸" },
            SuggestionCase { "an_a4_scan_gets_a4", "2480", "3508", "A4" },
            SuggestionCase { "a_phone_picture_gets_the_largest_uncropped_print", "4032", "3024", "16寸" },
            SuggestionCase {
                "a_picture_of_no_sizes_shape_gets_the_least_cropping_size", "3000", "1800", "6寸（需裁切）" },
            SuggestionCase { "a_small_landscape_png_gets_no_id_photo_size", "1200", "800", "无" },
            SuggestionCase { "a_2_inch_id_photo_gets_2_inch", "413", "579", "2寸" },
            SuggestionCase { "a_1_inch_id_photo_gets_1_inch", "295", "413", "1寸" },
            SuggestionCase { "a_large_upright_picture_gets_no_id_photo_size", "2400", "3360", "7寸" }),
        caseName<SuggestionCase>);

    // ---- keeping the list current ----

    class Keeper : public testing::Test {
    protected:
        // The keeper member already exists when this body runs, so filling the models here reaches
        // it as changes. The tests find both rows assessed without having called it.
        Keeper()
        {
            sizes.setEntries(STUDIO_SIZES);
            pictures.appendRows({ picture("1800", "1200", "15.24", "10.16", "6寸"),
                picture("4032", "3024", "142.24", "106.68", "未设置此尺寸") });
        }

        QStringList readiness(int row) const
        {
            return { pictures.cell(row, PictureColumn::EFFECTIVE_PPI),
                pictures.cell(row, PictureColumn::QUALITY),
                pictures.cell(row, PictureColumn::SUGGESTED_SIZE) };
        }

        PictureListModel pictures;
        SizeListModel sizes;
        // Declared after the models it is built on, so it is created last and destroyed first.
        ReadinessKeeper keeper { pictures, sizes };
    };

    // Setting the name to A4 must refresh the row by itself. Without rotation A4 is taken as 21 ×
    // 29.7, so the height decides: 1200 / (29.7 / 2.54) is about 103, which is low. The suggestion
    // stays 6寸 because the pixels did not change.
    TEST_F(Keeper, fillsRowsAsTheyArriveAndFollowsAnEditedSizeName)
    {
        pictures.appendRows({ picture("1800", "1200", "15.24", "10.16", "6寸") });
        EXPECT_EQ(readiness(2), QStringList({ "300", "清晰", "6寸" }));
        pictures.setCell(2, PictureColumn::SIZE_NAME, "A4");
        EXPECT_EQ(readiness(2), QStringList({ "103", "偏低", "6寸" }));
    }

    TEST_F(Keeper, rowsFilledBeforeTheyArriveAreTakenWithoutAChangeOfCells)
    {
        std::vector<PictureRow> rows { picture("1800", "1200", "15.24", "10.16", "6寸"),
            picture("4032", "3024", "142.24", "106.68", "未设置此尺寸") };
        // Uses the keeper's own options. With others the cells could differ from what the keeper
        // works out, and it would have to correct them after the rows arrive.
        fillReadiness(rows, sizes.entries(), keeper.options());
        int changed = 0;
        // Connected after the fixture has added its rows, so the count covers the append below and
        // nothing before it.
        QObject::connect(&pictures, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
        pictures.appendRows(std::move(rows));
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(readiness(2), readiness(0));
        EXPECT_EQ(readiness(3), readiness(1));
        EXPECT_EQ(readiness(2), QStringList({ "300", "清晰", "6寸" }));
    }

    // Replacing the size table refreshes the rows too. 6寸 is gone, so the first row loses
    // resolution and quality, and A4 would give it about 154 ppi, too little to suggest. The name
    // in column 10 remains, so the picture's assignment is not lost.
    TEST_F(Keeper, aRemovedSizeEmptiesThePpiButNeverColumn10)
    {
        sizes.setEntries({ { "A4", 21, 29.7F, 1 } });
        EXPECT_EQ(pictures.cell(0, PictureColumn::SIZE_NAME), "6寸");
        EXPECT_EQ(readiness(0), QStringList({ "", "", "无" }));
        EXPECT_EQ(readiness(1), QStringList({ "", "", "A4（需裁切）" }));
    }

    // No model changes here, so setOptions() itself has to refresh the rows. The first picture's
    // 300 is now below the minimum of 320. For the second, A4 gives about 345 ppi on the long
    // side, short of 350, so the suggestion moves from A4 to 6寸.
    TEST_F(Keeper, newThresholdsApplyAtOnce)
    {
        keeper.setOptions({ .goodPpi = 350, .minPpi = 320 });
        EXPECT_EQ(readiness(0), QStringList({ "300", "偏低", "无" }));
        EXPECT_EQ(readiness(1), QStringList({ "", "", "6寸（需裁切）" }));
    }

} // namespace
} // namespace cmcheck::test
