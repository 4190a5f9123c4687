#include "eventually.h"
#include "jpegfixtures.h"
#include "preview/thumbnailloader.h"
#include "probeprinter.h"
#include "ui/reportlist.h"
#include "windowtesting.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // One row of a name, a size name and the picture's path, in columns 100, 60 and 0 wide.
    struct TipCase {
        std::string name;
        QString sizeName;
        QString path;
        int column; // the cell pointed at
        QString tip; // empty: none
    };

    class CellTip : public testing::TestWithParam<TipCase> { };

    TEST_P(CellTip, showsTheWholeTextOfACutCellAndThePathOfANameCell)
    {
        (void)testApplication();
        const TipCase& c = GetParam();
        QStandardItemModel model(1, 3);
        model.setItem(0, 0, new QStandardItem("wide.jpg"));
        model.setItem(0, 1, new QStandardItem(c.sizeName));
        model.setItem(0, 2, new QStandardItem(c.path));
        ReportList list;
        list.setColumnWidths({ 200, 60, 0 }); // the name fits whatever the platform's font
        list.setPathColumns(0, 2);
        list.setModel(&model);
        list.resize(300, 200);

        EXPECT_EQ(list.cellToolTip(model.index(0, c.column)), c.tip);
    }

    const QString PATH = "/studio/2024/wide.jpg";

    INSTANTIATE_TEST_SUITE_P(Cells, CellTip,
        testing::Values(TipCase { "name_cell_shows_the_path", "6寸", PATH, 0, PATH },
            TipCase { "name_cell_without_a_path_shows_none", "6寸", "", 0, "" },
            TipCase { "text_that_fits_shows_none", "6寸", PATH, 1, "" },
            TipCase { "cut_text_shows_whole", "12寸 加大 双面 哑光", PATH, 1, "12寸 加大 双面 哑光" },
            TipCase { "empty_cell_shows_none", "", PATH, 1, "" }),
        caseName<TipCase>);

    TEST(CellTipThumbnail, showsThePictureAboveThePathOnceDecodedAndSaysWhenItCannot)
    {
        (void)testApplication();
        QTemporaryDir dir;
        const QString picture = dir.filePath("wide & tall.png");
        ASSERT_TRUE(QImage(300, 150, QImage::Format_RGB32).save(picture, "PNG"));
        const QString notes = dir.filePath("notes.txt");
        QStandardItemModel model(2, 2);
        model.setItem(0, 0, new QStandardItem("wide & tall.png"));
        model.setItem(0, 1, new QStandardItem(picture));
        model.setItem(1, 0, new QStandardItem("notes.txt"));
        model.setItem(1, 1, new QStandardItem(notes));
        ThumbnailLoader thumbnails;
        ReportList list;
        list.setColumnWidths({ 100, 0 });
        list.setPathColumns(0, 1);
        list.setThumbnails(&thumbnails);
        list.setModel(&model);

        // Not decoded yet: the path alone, and the window goes on.
        EXPECT_EQ(list.cellToolTip(model.index(0, 0)), picture);
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(
            list.cellToolTip(model.index(0, 0)).startsWith("<img src=\"data:image/png;base64,"), 5000);
        EXPECT_TRUE(list.cellToolTip(model.index(0, 0)).endsWith("<br>" + picture.toHtmlEscaped()));

        (void)list.cellToolTip(model.index(1, 0));
        EXPECT_EVENTUALLY_EQ(list.cellToolTip(model.index(1, 0)), "notes.txt\n无法预览\n" + notes);

        // Beyond the decode budget: said so, in place of a picture.
        const QString huge = dir.filePath("huge.jpg");
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::progressiveJpegClaiming(50000, 50000));
        file.close();
        model.setItem(1, 0, new QStandardItem("huge.jpg"));
        model.setItem(1, 1, new QStandardItem(huge));
        (void)list.cellToolTip(model.index(1, 0));
        EXPECT_EVENTUALLY_EQ(list.cellToolTip(model.index(1, 0)), "huge.jpg\n图片过大，无法预览\n" + huge);
    }

    // The tooltip's picture, decoded from its PNG.
    QImage tipImage(const QString& tip)
    {
        const qsizetype start = tip.indexOf(u',') + 1;
        const QString base64 = tip.mid(start, tip.indexOf(u'"', start) - start);
        return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    }

    TEST(CellTipThumbnail, showsTheCropToBePrintedWhereItLiesOrTheWhitePrintAroundThePicture)
    {
        (void)testApplication();
        QTemporaryDir dir;
        const QString picture = dir.filePath("wide.png");
        QImage grey(300, 150, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        ASSERT_TRUE(grey.save(picture, "PNG"));
        QStandardItemModel model(1, 2);
        model.setItem(0, 0, new QStandardItem("wide.png"));
        model.setItem(0, 1, new QStandardItem(picture));
        ThumbnailLoader thumbnails;
        ReportList list;
        list.setColumnWidths({ 100, 0 });
        list.setPathColumns(0, 1);
        list.setThumbnails(&thumbnails);
        list.setModel(&model);
        TipFrame frame { QRectF(0, 0, 0.5, 1), false }; // a square crop moved fully left
        list.setPrintFrames([&frame](const QModelIndex&) { return frame; });
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(
            list.cellToolTip(model.index(0, 0)).startsWith("<img src=\"data:image/png;base64,"), 5000);

        const QImage cropped = tipImage(list.cellToolTip(model.index(0, 0)));
        ASSERT_FALSE(cropped.isNull());
        const int middle = cropped.height() / 2;
        EXPECT_EQ(qGray(cropped.pixel(cropped.width() / 4, middle)), 128) << "the print stays clear";
        EXPECT_LT(qGray(cropped.pixel(cropped.width() * 3 / 4, middle)), 80) << "what is cut is shaded";

        frame = { QRectF(0, -0.5, 1, 2), true }; // 留白: the picture on a square print, its middle
        const QImage padded = tipImage(list.cellToolTip(model.index(0, 0)));
        ASSERT_EQ(padded.height(), padded.width()) << "the canvas holds the whole print";
        EXPECT_EQ(qGray(padded.pixel(padded.width() / 2, padded.height() / 8)), 255) << "white above";
        EXPECT_EQ(qGray(padded.pixel(padded.width() / 2, padded.height() / 2)), 128);
    }

} // namespace
} // namespace cmcheck::test
