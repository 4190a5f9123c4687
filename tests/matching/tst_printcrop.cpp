/*
 * Checks which part of a picture a print size keeps, and which size that crop is taken for.
 * printCrop() fits the size's ratio into the picture's pixels, turned or as given, and returns a
 * centred rectangle or nothing when either has no area. cropSizeOf() picks the size from three
 * cells of a picture's row and the size table. The ratio cases allow a small tolerance, while a
 * separate test demands the full picture when the ratios agree.
 */
#include "catalogue/picturerow.h"
#include "matching/printcrop.h"
#include "probeprinter.h"

#include <ostream>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    struct CropCase {
        const char* name;
        QSizeF picture; // pixels
        QSizeF printSize; // centimetres, as the size table holds them
        PrintTurn turn;
        // Empty when there is nothing to crop, because the picture or the size has no area.
        std::optional<QRectF> expected;
    };

    void PrintTo(const CropCase& c, std::ostream* os) { *os << c.name; }

    class PrintCrop : public testing::TestWithParam<CropCase> { };

    TEST_P(PrintCrop, isTheLargestRectangleOfTheSizesRatioCentred)
    {
        const CropCase& c = GetParam();
        const std::optional<QRectF> crop = printCrop(c.picture, c.printSize, c.turn);
        // Must be an ASSERT: it guarantees that expected has a value wherever crop has one, which
        // the comparisons below rely on.
        ASSERT_EQ(crop.has_value(), c.expected.has_value());
        if (!crop)
            return;
        // Sizes come from single-precision fields (10寸 is 25.4 × 20.32): a hundredth of a pixel.
        EXPECT_NEAR(crop->x(), c.expected->x(), 0.01);
        EXPECT_NEAR(crop->y(), c.expected->y(), 0.01);
        EXPECT_NEAR(crop->width(), c.expected->width(), 0.01);
        EXPECT_NEAR(crop->height(), c.expected->height(), 0.01);
    }

    // Compares with QRectF's own equality, whose tolerance is far below the hundredth of a pixel
    // allowed above. Both sides must reach the picture's full extent, in the given orientation and
    // in the turned one.
    TEST(PrintCropExact, theSameRatioShadesNothingEvenFromSinglePrecisionSizes)
    {
        // 5寸 and 7寸 at 300 dpi: the stored floats' ratios are not exactly 10:7 and 7:5 any more,
        // and a crop a thousandth of a pixel short would shade a sliver along an edge.
        EXPECT_EQ(printCrop({ 1500, 1050 }, { 12.7F, 8.89F }, PrintTurn::AsGiven), QRectF(0, 0, 1500, 1050));
        EXPECT_EQ(
            printCrop({ 1500, 2100 }, { 17.78F, 12.7F }, PrintTurn::ToPicture), QRectF(0, 0, 1500, 2100));
    }

    // The side that is too long for the ratio is cut equally at both ends. For 3000 × 2000 on 25.4
    // × 20.32 the ratio is 1.25, so the width is 2000 × 1.25 = 2500 and x is (3000 - 2500) / 2 =
    // 250. ToPicture swaps the size's sides if the picture lies the other way, so 10 × 8 becomes 8
    // × 10 on an upright picture. A square picture gives no direction, and the size stays as
    // given.
    INSTANTIATE_TEST_SUITE_P(Cases, PrintCrop,
        testing::Values(CropCase { "same_ratio_whole_picture", { 3000, 2000 }, { 15, 10 }, PrintTurn::AsGiven,
                            QRectF(0, 0, 3000, 2000) },
            CropCase { "landscape_3_2_on_5_4_cuts_the_sides", { 3000, 2000 }, { 25.4F, 20.32F },
                PrintTurn::AsGiven, QRectF(250, 0, 2500, 2000) },
            CropCase { "landscape_3_2_on_portrait_5_4_turned", { 3000, 2000 }, { 8, 10 },
                PrintTurn::ToPicture, QRectF(250, 0, 2500, 2000) },
            CropCase { "portrait_on_landscape_size_as_given_cuts_top_and_bottom", { 2000, 3000 }, { 15, 10 },
                PrintTurn::AsGiven, QRectF(0, 833.33, 2000, 1333.33) },
            CropCase { "portrait_on_landscape_size_turned_same_ratio", { 2000, 3000 }, { 15, 10 },
                PrintTurn::ToPicture, QRectF(0, 0, 2000, 3000) },
            CropCase { "portrait_2_3_on_landscape_5_4_turned", { 2000, 3000 }, { 10, 8 },
                PrintTurn::ToPicture, QRectF(0, 250, 2000, 2500) },
            CropCase { "square_picture_keeps_the_size_as_given", { 3000, 3000 }, { 15, 10 },
                PrintTurn::ToPicture, QRectF(0, 500, 3000, 2000) },
            CropCase { "square_size_on_a_landscape_picture", { 3000, 2000 }, { 10, 10 }, PrintTurn::ToPicture,
                QRectF(500, 0, 2000, 2000) },
            CropCase { "size_without_area_gives_none", { 3000, 2000 }, { 0, 10 }, PrintTurn::ToPicture,
                std::nullopt },
            CropCase { "picture_without_pixels_gives_none", { 0, 0 }, { 15, 10 }, PrintTurn::AsGiven,
                std::nullopt }),
        caseName<CropCase>);

    TEST(CropSize, isThePrintSizeElseTheMatchedSizeElseTheSuggestedOneAsTheTableHoldsIt)
    {
        // 6寸 is listed twice with different widths, so the width in the result tells which entry
        // was taken.
        const QList<SizeEntry> sizes { { "6寸", 15.24F, 10.16F, 12 }, { "方5", 5, 5, 3 },
            { "6寸", 15.2F, 10.2F, 13 } };
        // Fills the three cells that name a size and returns the chosen name with its width, or an
        // empty text when no size was found. printed comes last with a default because most checks
        // have no print size.
        const auto cropSize
            = [&sizes](const QString& matched, const QString& suggested, const QString& printed = QString()) {
                  PictureRow picture;
                  picture.setCell(PictureColumn::PRINT_SIZE, printed);
                  picture.setCell(PictureColumn::SIZE_NAME, matched);
                  picture.setCell(PictureColumn::SUGGESTED_SIZE, suggested);
                  const std::optional<SizeEntry> size = cropSizeOf(picture, sizes);
                  return size ? size->name + u' ' + QString::number(size->width) : QString();
              };
        // The last entry of a name, as the cost takes it.
        EXPECT_EQ(cropSize("6寸", "方5"), "6寸 15.2");
        // The matched cell holds a text that names no size in the table, so the suggestion is
        // used, and its note about cropping is dropped before the lookup.
        EXPECT_EQ(cropSize("未设置此尺寸", "方5（需裁切）"), "方5 5");
        EXPECT_EQ(cropSize("", "方5"), "方5 5");
        EXPECT_EQ(cropSize("未设置此尺寸", "无"), "");
        EXPECT_EQ(cropSize("", ""), "");
        EXPECT_EQ(cropSize("6寸", "6寸", "方5"), "方5 5") << "printed at another size than matched";
        // A name the table lacks does not end the search: the matched size is tried next.
        EXPECT_EQ(cropSize("6寸", "", "8寸"), "6寸 15.2") << "a print size the table lacks";
    }

} // namespace
} // namespace cmcheck::test
