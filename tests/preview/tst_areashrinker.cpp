#include "casename.h"
#include "preview/areashrinker.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck {

namespace {

    // Feeds a picture to the shrinker row by row, as the JPEG decoder does; rows beyond
    // rowsGiven are left out, as when a file ends early.
    QImage shrunk(const QImage& source, QSize target, int rowsGiven = -1)
    {
        const QImage rgbx = source.convertToFormat(QImage::Format_RGBX8888);
        AreaShrinker shrinker(rgbx.size(), target);
        const int rows = rowsGiven < 0 ? rgbx.height() : rowsGiven;
        for (int y = 0; y < rows; ++y)
            shrinker.addRow(rgbx.constScanLine(y));
        return shrinker.finish();
    }

    // A one-row picture of grey levels.
    QImage greys(const std::vector<int>& levels)
    {
        QImage image(static_cast<int>(levels.size()), 1, QImage::Format_RGB32);
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, 0,
                qRgb(levels[static_cast<std::size_t>(x)], levels[static_cast<std::size_t>(x)],
                    levels[static_cast<std::size_t>(x)]));
        return image;
    }

    std::vector<int> greyLevels(const QImage& image)
    {
        std::vector<int> levels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                levels.push_back(qGray(image.pixel(x, y)));
        return levels;
    }

    struct ShrinkCase {
        std::string name;
        QImage source;
        QSize target;
        int rowsGiven;
        std::vector<int> expected; // grey levels of the result, row by row
    };
    CMCHECK_PRINT_AS_NAME(ShrinkCase)

    class AreaShrinkerTest : public testing::TestWithParam<ShrinkCase> { };

    TEST_P(AreaShrinkerTest, AveragesTheAreaEachTargetPixelCovers)
    {
        const ShrinkCase& c = GetParam();
        const QImage image = shrunk(c.source, c.target, c.rowsGiven);
        ASSERT_EQ(image.size(), c.target);
        EXPECT_EQ(greyLevels(image), c.expected);
    }

    QImage column(const std::vector<int>& levels)
    {
        return greys(levels).transformed(QTransform().rotate(90));
    }

    INSTANTIATE_TEST_SUITE_P(Cases, AreaShrinkerTest,
        testing::Values(
            // Two source pixels to one: plain pairs.
            ShrinkCase { "halving_averages_pairs", greys({ 0, 100, 200, 250 }), { 2, 1 }, -1, { 50, 225 } },
            // Three to two: a target pixel takes one source pixel whole and half of the middle
            // one, (0 * 2 + 90) / 3 and (90 + 180 * 2) / 3 on the grid of thirds.
            ShrinkCase {
                "three_to_two_shares_the_middle_pixel", greys({ 0, 90, 180 }), { 2, 1 }, -1, { 30, 150 } },
            ShrinkCase {
                "rows_are_shared_as_columns_are", column({ 0, 90, 180 }), { 1, 2 }, -1, { 30, 150 } },
            ShrinkCase { "a_flat_grey_stays_exact_at_an_odd_ratio", greys(std::vector<int>(7, 77)), { 3, 1 },
                -1, { 77, 77, 77 } },
            // A file that ends early: the missing rows count as white, (0 + 255) / 2 rounded.
            ShrinkCase { "rows_never_given_count_as_white", column({ 0, 0 }), { 1, 1 }, 1, { 128 } }),
        caseName<ShrinkCase>);

    TEST(AreaShrinker, AgreesWithQtsSmoothScalingOnNoise)
    {
        // 2250 × 1500 to 1620 × 1080, as a 24-megapixel JPEG decoded at 3/8 is fitted to a
        // 1920 × 1080 screen; noise is the hardest case for any averaging.
        QImage source(450, 300, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                source.setPixel(x, y, random.generate() | 0xFF000000U);
        const QSize target(324, 216);
        const QImage ours = shrunk(source, target);
        const QImage qts = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_EQ(ours.size(), qts.size());
        int worst = 0;
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = qts.pixel(x, y);
                worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)) });
            }
        }
        EXPECT_LE(worst, 8);
    }

} // namespace

} // namespace cmcheck
