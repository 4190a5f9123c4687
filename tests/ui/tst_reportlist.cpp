/*
 * Checks the tooltips of a ReportList and the order in which it has pictures loaded as it scrolls.
 * The tooltip tests ask cellToolTip about cells of a small model; where a picture is involved they
 * ask again until the background decode shows up, then take the PNG back out of the tooltip and
 * measure it. The scrolling test gives the loader a decoder that merely notes paths, and compares
 * their order with the rows in view. Model and loader are declared before the list that uses them,
 * so the list is destroyed first.
 */
#include "eventually.h"
#include "jpegfixtures.h"
#include "preview/thumbnailloader.h"
#include "probeprinter.h"
#include "ui/reportlist.h"
#include "windowtesting.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolTip>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>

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
        // Column 0 shows the name and column 2, zero wide, holds its path. That link is why the
        // name cell answers with a path although its own text fits.
        list.setPathColumns(0, 2);
        list.setModel(&model);
        list.resize(300, 200);

        // QString treats null and empty as equal, so a case whose tip is "" accepts either.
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

    // The tooltip's picture, decoded from its PNG.
    QImage tipImage(const QString& tip)
    {
        // The picture's base64 text runs from the first comma to the next quote. A tip without a
        // picture has no comma: indexOf gives -1, start becomes 0, and the text decoded is no PNG,
        // so the result is a null image of size 0 × 0. Polling on the size therefore simply goes
        // on.
        const qsizetype start = tip.indexOf(u',') + 1;
        const QString base64 = tip.mid(start, tip.indexOf(u'"', start) - start);
        return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    }

    TEST(CellTipThumbnail, showsThePictureAboveThePathOnceDecodedAndSaysWhenItCannot)
    {
        (void)testApplication();
        QTemporaryDir dir;
        // The ampersand makes escaping visible: a tip of plain text must hold the raw path, one
        // with a picture must hold it as HTML.
        const QString picture = dir.filePath("wide & tall.png");
        ASSERT_TRUE(QImage(300, 150, QImage::Format_RGB32).save(picture, "PNG"));
        // This file is never written, so a decode of it has to fail.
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

        // Retouched since (turned upright): the pointer resting on the name shows the kept
        // picture at once, and the tooltip is redrawn with the new one once it is decoded.
        list.resize(200, 100);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        ASSERT_TRUE(QImage(150, 300, QImage::Format_RGB32).save(picture, "PNG"));
        const std::filesystem::path native = QFileInfo(picture).filesystemFilePath();
        // Both saves can fall within one tick of the file system's clock. A minute ahead makes the
        // modification time differ for certain.
        std::filesystem::last_write_time(
            native, std::filesystem::last_write_time(native) + std::chrono::minutes(1));
        const QPoint at = list.visualRect(model.index(0, 0)).center();
        QHelpEvent rest(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        // sendEvent returns after the list has handled the event, so the next line sees the
        // tooltip as first shown, before any new decode can be delivered through the event loop.
        QApplication::sendEvent(list.viewport(), &rest);
        // 300 × 150 fitted to a longest side of 256 gives 256 × 128, and the upright 150 × 300
        // gives 128 × 256, so the size alone tells the kept picture from the new one.
        EXPECT_EQ(tipImage(QToolTip::text()).size(), QSize(256, 128));
        // No second help event is sent: the list itself has to replace the text of the open
        // tooltip.
        EXPECT_EVENTUALLY_EQ(tipImage(QToolTip::text()).size(), QSize(128, 256));
        QToolTip::hideText();

        (void)list.cellToolTip(model.index(1, 0));
        EXPECT_EVENTUALLY_EQ(list.cellToolTip(model.index(1, 0)), "notes.txt\n无法预览\n" + notes);

        // Beyond the decode budget: said so, in place of a picture.
        const QString huge = dir.filePath("huge.jpg");
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The claimed size comes to 2.5 billion pixels, about 10 GB at four bytes each.
        file.write(test::progressiveJpegClaiming(50000, 50000));
        file.close();
        model.setItem(1, 0, new QStandardItem("huge.jpg"));
        model.setItem(1, 1, new QStandardItem(huge));
        (void)list.cellToolTip(model.index(1, 0));
        EXPECT_EVENTUALLY_EQ(list.cellToolTip(model.index(1, 0)), "huge.jpg\n图片过大，无法预览\n" + huge);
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
        // The rectangle is in fractions of the picture: half of 300 by the whole of 150 is a
        // square of 150 × 150.
        TipFrame frame { QRectF(0, 0, 0.5, 1), false }; // a square crop moved fully left
        // The lambda reads frame by reference, so assigning to frame further down changes the next
        // tooltip without setting the frames again.
        list.setPrintFrames([&frame](const QModelIndex&) { return frame; });
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(
            list.cellToolTip(model.index(0, 0)).startsWith("<img src=\"data:image/png;base64,"), 5000);

        const QImage cropped = tipImage(list.cellToolTip(model.index(0, 0)));
        ASSERT_FALSE(cropped.isNull());
        const int middle = cropped.height() / 2;
        // A quarter of the way across lies inside the crop, which ends at half the width; three
        // quarters across lies in the part that is cut off.
        EXPECT_EQ(qGray(cropped.pixel(cropped.width() / 4, middle)), 128) << "the print stays clear";
        EXPECT_LT(qGray(cropped.pixel(cropped.width() * 3 / 4, middle)), 80) << "what is cut is shaded";

        frame = { QRectF(0, -0.5, 1, 2), true }; // 留白: the picture on a square print, its middle
        const QImage padded = tipImage(list.cellToolTip(model.index(0, 0)));
        ASSERT_EQ(padded.height(), padded.width()) << "the canvas holds the whole print";
        // The print is twice the picture's height and starts half a height above it, so the
        // picture covers the canvas from a quarter to three quarters of the way down. An eighth is
        // in the upper margin.
        EXPECT_EQ(qGray(padded.pixel(padded.width() / 2, padded.height() / 8)), 255) << "white above";
        EXPECT_EQ(qGray(padded.pixel(padded.width() / 2, padded.height() / 2)), 128);
    }

    // Records the order loads begin in, one at a time, without reading any file.
    struct LoadOrder {
        // Guards begun, which the decoder may fill from a loader thread while the test polls
        // size() and take().
        std::mutex mutex;
        QStringList begun;
        // The returned function keeps a pointer to this object, so a LoadOrder must outlive the
        // loader it is given to.
        ThumbnailDecode decode()
        {
            return [this](const QString& path, QSize, const DecodeCancelled&) {
                const std::scoped_lock lock(mutex);
                begun << path;
                return DecodedPicture { QImage(4, 4, QImage::Format_RGB32), DecodeOutcome::Decoded };
            };
        }
        qsizetype size()
        {
            const std::scoped_lock lock(mutex);
            return begun.size();
        }
        QStringList take()
        {
            const std::scoped_lock lock(mutex);
            // Reading and emptying under one lock means that no path noted in between is lost or
            // returned twice.
            return std::exchange(begun, {});
        }
    };

    TEST(ReportListThumbnails, loadTheRowsInViewThenTheNextScreenTheWayTheListScrolls)
    {
        (void)testApplication();
        QStandardItemModel model(200, 2);
        const auto path = [](int row) { return QStringLiteral("/share/%1.jpg").arg(row); };
        for (int row = 0; row < model.rowCount(); ++row) {
            model.setItem(row, 0, new QStandardItem(QStringLiteral("%1.jpg").arg(row)));
            model.setItem(row, 1, new QStandardItem(path(row)));
        }
        LoadOrder order;
        ThumbnailLoader thumbnails(order.decode(), 1);
        ReportList list;
        list.setColumnWidths({ 100, 0 });
        list.setPathColumns(0, 1);
        list.setThumbnails(&thumbnails);
        list.setModel(&model);
        list.resize(200, 300);
        list.show();
        // Gives the first row in view and the number of rows, counting one that is partly visible
        // at the bottom: rows 0 to 9 give 0 and 9 - 0 + 1 = 10. The model must be longer than the
        // screen, as rowAt gives -1 where there is no row.
        const auto screen = [&] {
            const int first = list.rowAt(0);
            return std::pair { first, list.rowAt(list.viewport()->height() - 1) - first + 1 };
        };
        // A step of -1 lists rows upwards: paths(49, 3, -1) is rows 49, 48, 47.
        const auto paths = [&path](int from, int count, int step) {
            QStringList expected;
            for (int i = 0; i < count; ++i)
                expected << path(from + i * step);
            return expected;
        };

        // Shown: the rows in view top to bottom, then the screen below.
        const auto [top, shownRows] = screen();
        const int rows = shownRows; // a structured binding cannot be captured in C++20
        ASSERT_EQ(top, 0);
        ASSERT_GT(rows, 3);
        EXPECT_EVENTUALLY_EQ(order.size(), 2 * rows);
        EXPECT_EQ(order.take(), paths(0, rows, 1) + paths(rows, rows, 1));

        // Near the end, then a screen up: the rows above come next, nearest first.
        list.scrollToBottom();
        QStringList loaded;
        // Each poll empties the record, so the batches are gathered in loaded until the last row
        // turns up in one of them.
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT((loaded += order.take()).contains(path(199)), 5000);
        QCoreApplication::processEvents();
        (void)order.take();
        const int bottom = screen().first;
        // The bar's value is used as a row number. With 10 rows in view, bottom is 190 and the bar
        // goes to 180: rows 180 to 189 are expected first, then 179 down to 170.
        list.verticalScrollBar()->setValue(bottom - rows);
        EXPECT_EVENTUALLY_EQ(order.size(), 2 * rows);
        EXPECT_EQ(order.take(), paths(bottom - rows, rows, 1) + paths(bottom - rows - 1, rows, -1));

        // Hidden, the list wants none.
        list.hide();
        list.verticalScrollBar()->setValue(0);
        // Lets a request queued by the scrolling run first; otherwise the empty record would prove
        // nothing.
        QCoreApplication::processEvents();
        EXPECT_TRUE(order.take().isEmpty());
    }

} // namespace
} // namespace cmcheck::test
