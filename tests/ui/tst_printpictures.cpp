// The window's print export takes the formats read whole (here BMP and WebP) through the
// preview's decoders, which the window installs: exactly the print's pixels, upright, the
// colours kept.

#include "measure/pictureprobe.h"
#include "preview/printpicturedecoder.h"
#include "printfixtures.h"
#include "printing/printexport.h"
#include "printing/printsource.h"
#include "probeprinter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cmcheck {

namespace {

    // 120 × 80, the left half red and the right half blue.
    QByteArray halves(const char* format)
    {
        QImage image(120, 80, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, x < 60 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        // Full quality keeps encoding losses small, so they don't use up the 15 levels of
        // tolerance in the colour checks.
        writer.setQuality(100);
        // GoogleTest's ASSERT macros need a function returning void, so a failed write is noted
        // here and the bytes are returned as they are.
        EXPECT_TRUE(writer.write(image)) << format;
        return bytes;
    }

    struct WholeCase {
        std::string name;
        // The picture is encoded when the test body calls this, not when the parameter list is
        // built, so a failed write counts against the test that needs it.
        std::function<QByteArray()> bytes;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // WholeCase.
    void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

    class PrintPicturesTest : public testing::TestWithParam<WholeCase> {
    protected:
        // The decoder is set through a free function and outlives the fixture object, so TearDown
        // has to take it out again for later tests.
        void SetUp() override { installWholePictureDecoder(decodePrintPicture); }
        void TearDown() override { installWholePictureDecoder(nullptr); }
    };

    // 5.08 × 2.54 cm at 100 ppi: exactly 200 × 100 pixels.
    TEST_P(PrintPicturesTest, BecomesAPrintOfTheExactPixels)
    {
        QTemporaryDir source;
        QTemporaryDir dest;
        // The name has no suffix, so nothing in it tells the format.
        QFile file(source.filePath(QStringLiteral("picture")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes());
        // Closing flushes what QFile still buffers before the export opens the file by its name.
        file.close();
        // Filling 200 × 100 from 120 × 80 scales by 5/3 to 200 × 133.3, so the cut falls on the
        // height and the colour edge stays at x = 100.
        const SizeEntry size { QStringLiteral("宽"), 5.08F, 2.54F, 1.0F };
        PrintExportOptions options;
        options.ppi = 100;
        const PrintExportReport report
            = exportPrints({ { { QStringLiteral("picture"), file.fileName(), size.name, {}, {}, {}, {} },
                               size, PrintFit::Crop, {} } },
                dest.path(), options);
        // The failure list can be empty even when nothing was converted, hence the test before its
        // first element is read.
        ASSERT_EQ(report.converted, 1)
            << (report.copy.copy.failures.empty() ? std::string()
                                                  : report.copy.copy.failures[0].reason.toStdString());
        EXPECT_TRUE(report.allProven()) << report.proofMessage().toStdString();
        QFile print(dest.filePath(QStringLiteral("宽/picture.jpg")));
        ASSERT_TRUE(print.open(QIODevice::ReadOnly));
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> rgb = test::decodeRgb(print.readAll(), width, height);
        // This has to stop the test on a mismatch: at() reckons with rows of 200 pixels, so that
        // (160, 50) starts at byte (50 × 200 + 160) × 3 = 30480.
        ASSERT_EQ(QSize(width, height), QSize(200, 100));
        const auto at = [&](int x, int y) {
            return rgb.data() + (static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)) * 3;
        };
        // Both points lie 60 pixels from the colour edge, out of reach of the blur that scaling
        // and JPEG leave there.
        EXPECT_GT(at(40, 50)[0], 240);
        EXPECT_LT(at(40, 50)[2], 15);
        EXPECT_GT(at(160, 50)[2], 240);
        EXPECT_LT(at(160, 50)[0], 15);
    }

    INSTANTIATE_TEST_SUITE_P(Formats, PrintPicturesTest,
        testing::Values(WholeCase { "bmp", [] { return halves("bmp"); } },
            WholeCase { "webp", [] { return halves("webp"); } }),
        caseName<WholeCase>);

    TEST(PrintPictures, APictureTheDecoderCannotReadIsNamedWithItsReason)
    {
        // This test has no fixture, so it installs and removes the decoder itself, with nothing in
        // between that could return early.
        installWholePictureDecoder(decodePrintPicture);
        QByteArray damaged = halves("webp");
        // The 12-byte RIFF header with its WEBP mark survives, so the data still looks like WebP,
        // but what follows is cut short.
        damaged.truncate(40);
        const RenderOutcome outcome = renderPrintFromRows(
            damaged, 1, QStringLiteral("unused.jpg"), { { 20, 10 }, PrintFit::Crop, {}, 100, 90 });
        installWholePictureDecoder(nullptr);
        EXPECT_EQ(outcome.reason, QStringLiteral("无法解码图片"));
    }

} // namespace

} // namespace cmcheck
