/*
 * Runs the scan command over small picture files made on the spot and compares exit code, standard
 * output and stderr with expected text. A test fills the fixture's temporary folder, passes an
 * argument list to the runner and reads the CliRun that comes back. Tests that need stored sizes
 * first add them with the sizes command into a second temporary folder, which the scan must then
 * be given as its data directory. Where a file system may refuse a file name, the test tries to
 * create the file first, then leaves out the expected row or skips itself.
 */
#include "bmpfixtures.h"
#include "bytebuilder.h"
#include "clirun.h"
#include "giffixtures.h"
#include "jpegfixtures.h"
#include "pngfixtures.h"
#include "tifffixtures.h"
#include "toolongpath.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // GoogleTest builds a new fixture object for every test, so no test sees files another one
    // wrote.
    class ScanCommand : public testing::Test {
    protected:
        // Takes a path relative to the scanned folder, which may name subfolders, and hands back
        // what writeFixture returns; the data directory test uses that as the file's path.
        QString write(const QString& relative, const QByteArray& bytes)
        {
            // The parent folders have to exist before the file can be opened. For a bare name such
            // as "a.txt" the parent is ".", which already exists, so mkpath succeeds without
            // making anything.
            EXPECT_TRUE(QDir(m_dir.path()).mkpath(QFileInfo(relative).path()));
            return writeFixture(m_dir.path(), relative, bytes);
        }

        // The folder as the scan shows it, with the platform's separators and one at the end.
        [[nodiscard]] QString shownFolder() const
        {
            return QDir::toNativeSeparators(m_dir.path()) + QDir::separator();
        }

        // Output with the scanned folder written as {DIR} and "/" between folders.
        [[nodiscard]] QString portable(const QString& output) const
        {
            QString text = output;
            // The folder is replaced before the separators are converted: shownFolder() holds
            // native separators, and on Windows it would no longer match text that already has "/"
            // in it.
            text.replace(shownFolder(), "{DIR}");
            return QDir::fromNativeSeparators(text);
        }

        // Deleted with its contents when the fixture is destroyed.
        QTemporaryDir m_dir;
    };

    // Density and unit go into the fixture's JFIF fields as given. An Exif segment is added only
    // when an orientation is passed, so the other pictures carry none from here.
    QByteArray jpeg(int width, int height, JpegColours colours, std::uint8_t unit, std::uint16_t xDensity,
        std::uint16_t yDensity, std::optional<std::uint16_t> orientation = {})
    {
        JpegFixture fixture;
        fixture.width = width;
        fixture.height = height;
        fixture.colours = colours;
        fixture.jfifUnit = unit;
        fixture.xDensity = xDensity;
        fixture.yDensity = yDensity;
        if (orientation) {
            ExifFields exif;
            exif.orientation = orientation;
            fixture.segments.push_back(exifSegment(exif));
        }
        return writeJpeg(fixture);
    }

    // One density serves both axes. It is counted per metre, so 300 per inch is written as 11811
    // (300 / 0.0254 = 11811.02) and 600 per inch as 23622.
    QByteArray png(int width, int height, std::uint32_t pixelsPerMetre)
    {
        PngFixture fixture;
        fixture.width = width;
        fixture.height = height;
        fixture.phys = PngPhys { pixelsPerMetre, pixelsPerMetre, 1 };
        return writePng(fixture);
    }

    // Every file holds what the expected rows were worked out from by hand: its pixel size, its
    // stored resolution and its colours.
    TEST_F(ScanCommand, TsvListsTheTreeAsTheExpectedFileSays)
    {
        // Twelve files are written but stderr must count ten, which is what remains without
        // .hidden.jpg and the picture inside .thumbnails. IMG_2 beside IMG_10 makes the order of
        // numbered names matter, and notes.txt and the empty z/empty.jpg stand for files that
        // yield no picture data.
        write("IMG_2.jpg", jpeg(40, 30, JpegColours::YCbCr, 1, 300, 300));
        write("IMG_10.png", png(64, 48, 11811));
        write("notes.txt", "price list\n");
        write(".hidden.jpg", jpeg(40, 30, JpegColours::YCbCr, 1, 300, 300));
        write(".thumbnails/IMG_2.png", png(64, 48, 11811));
        write("sub/b.bmp", makeBmp({ .width = 20, .height = 10, .ppmX = 3780, .ppmY = 1890 }));
        write("sub/dot.png", png(1, 1, 23622));
        write("sub/IMG_2.jpg", jpeg(30, 40, JpegColours::Gray, 2, 118, 118));
        write("sub/portrait.jpg", jpeg(40, 20, JpegColours::YCbCr, 1, 300, 150, 6));
        write("sub/scan.tif",
            tiffPicture({ .width = 50,
                .height = 25,
                .xResolution = 118.0F,
                .yResolution = 118.0F,
                .resolutionUnit = UNIT_CM }));
        write("z/empty.jpg", {});
        write("z/照片1.gif",
            gifPicture({ .screenWidth = 40, .screenHeight = 30, .frames = { { 0, 0, 40, 30 } } }));

        QFile expectedFile(CMCHECK_CLI_TEST_DATA "/scan-tree.expected.tsv");
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
        // Carriage returns are dropped so that an expected file checked out with CRLF line ends
        // still compares equal to the output's plain line feeds.
        const QString expected = QString::fromUtf8(expectedFile.readAll()).remove(u'\r');

        // A doubled separator after the folder does not reach the paths.
        const CliRun run = runCliWith({ "scan", m_dir.path() + "//" });
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(portable(run.out).toStdString(), expected.toStdString());
        // The folder line ends in a single separator even though the argument ended in two; a
        // second one would be left standing after {DIR}.
        EXPECT_EQ(portable(run.err).toStdString(), "folder: {DIR}\nfiles: 10\n");
        // Written to a file, as to standard output, the rows' bytes go out as they are held.
        const CliRun toFile = runCliToFile({ "scan", m_dir.path() });
        EXPECT_EQ(toFile.code, 0);
        EXPECT_EQ(portable(toFile.out).toStdString(), expected.toStdString());
    }

    // Covers the byte order mark, CRLF line ends, quotes around a field that holds a comma or a
    // quote, and the doubling of quotes inside it.
    TEST_F(ScanCommand, CsvOpensInSpreadsheetsAsUtf8WithQuotedFields)
    {
        write("a,b.txt", "x");
        // Windows does not allow quotes in file names. Opening for writing creates an empty file
        // where it is allowed, and the result decides whether a second row is expected.
        const bool quoteAllowed = QFile(m_dir.filePath("say \"hi\".txt")).open(QIODevice::WriteOnly);
        const CliRun run = runCliWith({ "scan", m_dir.path(), "--format", "csv" });
        ASSERT_EQ(run.code, 0);
        const QString folder = shownFolder();
        // Neither file is a picture, so a row is the name, eight empty cells, the path, and two
        // empty cells for size name and cost: twelve in all, as in the header. The path is quoted
        // as well because it ends in the same awkward name.
        QString expected = QChar(0xFEFF)
            + QString("图片名称,宽PX,高PX,宽CM,高CM,像素/厘米,像素格式,像素/"
                      "英寸,垂直分辨率,图片路径,对应尺寸名称,成本\r\n")
            + "\"a,b.txt\",,,,,,,,,\"" + folder + "a,b.txt\",,\r\n";
        if (quoteAllowed)
            expected += "\"say \"\"hi\"\".txt\",,,,,,,,,\"" + folder + "say \"\"hi\"\".txt\",,\r\n";
        EXPECT_EQ(run.out.toStdString(), expected.toStdString());
    }

    // A name a spreadsheet would run as a formula is text in CSV only; TSV and JSON keep it exact.
    TEST_F(ScanCommand, AFormulaInANameIsNeutralisedInCsvAlone)
    {
        // Besides the leading "=", the name holds quotes and a comma, so the CSV form needs the
        // apostrophe, the outer quotes and the doubled inner quotes together.
        const QString name = "=HYPERLINK(\"x.example\",\"click\").jpg";
        if (!QFile(m_dir.filePath(name)).open(QIODevice::WriteOnly))
            GTEST_SKIP() << "this file system refuses such names";
        const CliRun csv = runCliWith({ "scan", m_dir.path(), "--format=csv" });
        // The leading line break ties the match to the start of a row, so the name inside the path
        // cell cannot satisfy it. The apostrophe must stand inside the quotes, as the first
        // character of the field.
        EXPECT_TRUE(csv.out.contains("\r\n\"'=HYPERLINK(\"\"x.example\"\",\"\"click\"\").jpg\","))
            << csv.out.toStdString();
        const CliRun tsv = runCliWith({ "scan", m_dir.path() });
        // The name must fill the whole first cell, between a line feed and a tab, with no
        // apostrophe and no doubled quotes.
        EXPECT_TRUE(tsv.out.contains(u'\n' + name + u'\t')) << tsv.out.toStdString();
        const CliRun json = runCliWith({ "scan", m_dir.path(), "--format=json" });
        EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8()).array()[0].toObject()["name"].toString(), name);
    }

    // The output is parsed rather than compared as text, so the test depends on keys and values
    // and not on spacing or key order.
    TEST_F(ScanCommand, JsonUsesEnglishKeysAndKeepsAwkwardNamesIntact)
    {
        write("IMG_2.jpg", jpeg(40, 30, JpegColours::YCbCr, 1, 300, 300));
        // The line break, quotes and tab must be escaped in JSON and come back unchanged after
        // parsing, whereas the TSV form turns tabs and breaks into spaces.
        const QString awkward = "line\nbreak \"quoted\" \ttab.txt";
        const bool awkwardAllowed = QFile(m_dir.filePath(awkward)).open(QIODevice::WriteOnly);
        const CliRun run = runCliWith({ "scan", "--format=json", m_dir.path() });
        ASSERT_EQ(run.code, 0);

        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        const QJsonArray rows = document.array();
        ASSERT_EQ(rows.size(), awkwardAllowed ? 2 : 1);
        const QJsonObject picture = rows[0].toObject();
        // QJsonObject returns its keys sorted, so the list here is alphabetical whatever order the
        // program writes them in.
        EXPECT_EQ(picture.keys(),
            QStringList({ "cost", "dpiX", "dpiY", "heightCm", "heightPx", "name", "path", "pixelFormat",
                "pixelsPerCm", "sizeName", "widthCm", "widthPx" }));
        EXPECT_EQ(picture["name"].toString(), "IMG_2.jpg");
        // 40 pixels at 300 per inch are 40 / 300 × 2.54 = 0.3387 cm, shown with two decimals.
        // Numbers arrive as JSON strings, which lets a missing value be an empty string.
        EXPECT_EQ(picture["widthCm"].toString(), "0.34");
        EXPECT_EQ(picture["pixelFormat"].toString(), "137224");
        EXPECT_EQ(picture["path"].toString(), shownFolder() + "IMG_2.jpg");
        EXPECT_EQ(picture["sizeName"].toString(), "");
        if (awkwardAllowed) {
            EXPECT_EQ(rows[1].toObject()["name"].toString(), awkward);
            EXPECT_EQ(rows[1].toObject()["widthPx"].toString(), "");
        }
    }

    // 1790 × 1200 pixels at 300 per inch is 15.16 × 10.16 cm: within 1 mm of 6寸, not equal to it.
    TEST_F(ScanCommand, ReadinessColumnsFollowTheOptionsOfTheIniFileAndTheCommandLine)
    {
        write("near.jpg", jpeg(1790, 1200, JpegColours::YCbCr, 1, 300, 300));
        write("phone.jpg", jpeg(4032, 3024, JpegColours::YCbCr, 1, 72, 72));
        // The data directory is kept apart from the scanned folder, since its files would
        // otherwise turn up as rows of the scan.
        QTemporaryDir data;
        for (const QStringList& size :
            { QStringList { "6寸", "15.24", "10.16", "12" }, QStringList { "12寸", "30.48", "25.4", "30" } })
            ASSERT_EQ(
                runCliWith(QStringList { "sizes", "add" } + size + QStringList { "--data-dir", data.path() })
                    .code,
                0);
        (void)writeFixture(data.path(), "cmcheck.ini", "[matching]\ntoleranceMm=1\n");

        // No tolerance is given here, so the 1 mm from cmcheck.ini has to be what lets near.jpg
        // match.
        const CliRun json = runCliWith({ "scan", m_dir.path(), "--match", "--readiness", "--format", "json",
            "--data-dir", data.path() });
        ASSERT_EQ(json.code, 0) << json.err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
        ASSERT_EQ(rows.size(), 2);
        const QJsonObject near = rows[0].toObject();
        // The twelve keys of a plain scan and four from --readiness: source, effective resolution,
        // quality and suggested size.
        EXPECT_EQ(near.size(), 16);
        EXPECT_EQ(near["sizeName"].toString(), "6寸");
        EXPECT_EQ(near["resolutionSource"].toString(), "JFIF");
        // 6寸 is 6 × 4 inches. 1790 pixels over 6 inches give 298.3 per inch and 1200 over 4 give
        // 300; the lower figure is the one expected.
        EXPECT_EQ(near["effectivePpi"].toString(), "298");
        EXPECT_EQ(near["quality"].toString(), "清晰");
        EXPECT_EQ(near["suggestedSize"].toString(), "6寸");
        // At 12 × 10 inches the picture still has 4032 / 12 = 336 and 3024 / 10 = 302.4 pixels per
        // inch. Its sides are 4:3 and the print's 6:5, hence the suffix saying that it needs
        // cropping.
        EXPECT_EQ(rows[1].toObject()["suggestedSize"].toString(), "12寸（需裁切）");

        // The same folder again, with the command line's zero tolerance overriding the ini file's
        // 1 mm and a stricter resolution limit.
        const CliRun tsv = runCliWith({ "scan", m_dir.path(), "--match", "--readiness", "--tolerance-mm", "0",
            "--good-ppi=400", "--data-dir", data.path() });
        ASSERT_EQ(tsv.code, 0) << tsv.err.toStdString();
        const QStringList lines = tsv.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].endsWith("\t对应尺寸名称\t成本\t分辨率来源\t印刷精度\t清晰度\t建议尺寸"));
        // Cells from index 10 on are size name, cost, source, effective resolution, quality and
        // suggestion. Without a matched size the resolution and quality stay empty. 298 per inch
        // is below 400 even on 6寸, so nothing is suggested.
        EXPECT_EQ(lines[1].split(u'\t').mid(10).join(u'|'), "未设置此尺寸||JFIF|||无");
        // 12寸 now falls short at 302 per inch, while 6寸 offers 4032 / 6 = 672 and 3024 / 4 = 756,
        // so the suggestion moves to the smaller size.
        EXPECT_EQ(lines[2].split(u'\t').mid(10).join(u'|'), "未设置此尺寸||JFIF|||6寸（需裁切）");
    }

    // An empty folder is a successful scan: exit code 0, one header line, and a count of zero.
    TEST_F(ScanCommand, AnEmptyFolderGivesTheHeaderAlone)
    {
        const CliRun run = runCliWith({ "scan", m_dir.path() });
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out.count(u'\n'), 1);
        EXPECT_TRUE(run.out.startsWith("图片名称\t"));
        EXPECT_TRUE(run.err.endsWith("files: 0\n"));
    }

    // The output lists everything that could be listed; each folder or file that could not be
    // read is named on stderr, and the exit code says the scan is not whole.
    TEST_F(ScanCommand, WhatCouldNotBeReadIsNamedOnStderrAndExitsWith1)
    {
        write("a.txt", "text");
        const TooLongPath tooLong(m_dir.path());
        // An empty deepest() is this helper's sign that no path could be made too long here, which
        // leaves nothing to test.
        if (tooLong.deepest().isEmpty())
            GTEST_SKIP() << "this platform gives no path length limit to test against";
        // A folder is reported with a separator at its end and a file without one, so the two
        // expected strings are built differently.
        const QString folder
            = tooLong.deepest() + QString::fromStdString(TooLongPath::folderName()) + QDir::separator();
        const QString file = tooLong.deepest() + QString::fromStdString(TooLongPath::fileName());

        const CliRun run = runCliWith({ "scan", m_dir.path() });

        EXPECT_EQ(run.code, 1);
        const QStringList rows = run.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 3); // the header, a.txt, and the file that could not be opened
        EXPECT_TRUE(rows[1].startsWith("a.txt\t"));
        // The row of an unopened file still carries its path, followed by the empty size name and
        // cost cells.
        EXPECT_TRUE(rows[2].endsWith("\t" + file + "\t\t"));
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 4); // folder:, files:, then the two named
        // The file that could not be opened is counted along with a.txt; the unreadable folder is
        // not.
        EXPECT_EQ(lines[1], "files: 2");
        EXPECT_TRUE(lines[2].startsWith("cmcheck-cli scan: cannot read: " + folder + " ("))
            << run.err.toStdString();
        EXPECT_TRUE(lines[3].startsWith("cmcheck-cli scan: cannot read: " + file + " ("))
            << run.err.toStdString();
    }

    // A raw line feed in the name would split the row in two, and a raw tab would shift the cells
    // after it.
    TEST_F(ScanCommand, TabsAndLineBreaksInANameDoNotBreakATsvRow)
    {
        if (!QFile(m_dir.filePath("a\tb\nc.txt")).open(QIODevice::WriteOnly))
            GTEST_SKIP() << "this file system refuses such names";
        // Both ways out are checked, because the rows must hold together on captured standard
        // output and in a file alike.
        for (const CliRun& run :
            { runCliWith({ "scan", m_dir.path() }), runCliToFile({ "scan", m_dir.path() }) }) {
            const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 2);
            // The name appears in the name cell and again in the path cell, so a tab left in both
            // would make fourteen cells instead of twelve.
            EXPECT_EQ(lines[1].split(u'\t').size(), 12);
            EXPECT_TRUE(lines[1].startsWith("a b c.txt\t"));
        }
    }

    // 1800 × 1200 pixels at 300 per inch is 15.24 × 10.16 cm, the size added here; its turned
    // twin has no size and is priced by area, as is the 0.85 cm square.
    TEST_F(ScanCommand, MatchPriceAndOrientationFillTheirColumnsAndTheTotalEndsStderr)
    {
        write("wide.jpg", jpeg(1800, 1200, JpegColours::YCbCr, 1, 300, 300));
        write("tall.jpg", jpeg(1200, 1800, JpegColours::YCbCr, 1, 300, 300));
        write("sq.jpg", jpeg(100, 100, JpegColours::YCbCr, 1, 300, 300));
        QTemporaryDir data;
        ASSERT_EQ(
            runCliWith({ "sizes", "add", "6寸", "15.24", "10.16", "12.5", "--data-dir", data.path() }).code,
            0);

        // One argument list serves both runs, so a difference between the two outputs can come
        // only from where the output goes.
        const QStringList args { "scan", m_dir.path(), "--match", "--price-per-m2", "30", "--orientation",
            "--data-dir", data.path() };
        const CliRun run = runCliWith(args);
        EXPECT_EQ(runCliToFile(args).out, run.out);

        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_TRUE(lines[0].endsWith("\t对应尺寸名称\t成本\t方向"));
        // Joins the cells from index 10 on, here size name, cost and orientation, so that a
        // failure shows them together.
        const auto lastCells = [&](int line) { return lines[line].split(u'\t').mid(10).join(u'|'); };
        // Rows come in name order, not in the order written. The side is rounded to 0.85 cm before
        // pricing: 0.85 × 0.85 cm is 0.00007225 m², times 30 gives 0.0021675.
        EXPECT_EQ(lastCells(1), "未设置此尺寸|0.0021675|方");
        // 10.16 × 15.24 cm is 0.01548384 m², times 30 gives 0.4645152.
        EXPECT_EQ(lastCells(2), "未设置此尺寸|0.4645152|竖");
        // A matched size brings its own price of 12.5; the price per square metre is not applied
        // to it.
        EXPECT_EQ(lastCells(3), "6寸|12.5|横");
        // Each partial sum held at single precision.
        EXPECT_TRUE(run.err.endsWith("files: 3\ntotal: 12.966682\n")) << run.err.toStdString();
    }

    // The matched size has a price of 12.5, yet without --price-per-m2 the cost cell stays empty
    // and stderr has no total line.
    TEST_F(ScanCommand, MatchAloneLeavesTheCostEmptyAndPrintsNoTotal)
    {
        write("wide.jpg", jpeg(1800, 1200, JpegColours::YCbCr, 1, 300, 300));
        QTemporaryDir data;
        ASSERT_EQ(
            runCliWith({ "sizes", "add", "6寸", "15.24", "10.16", "12.5", "--data-dir", data.path() }).code,
            0);

        // Also passes --format and --data-dir in their "=" form, where other tests give the value
        // as a separate argument.
        const CliRun run = runCliWith({ "scan", m_dir.path(), "--format=json", "--match", "--orientation",
            "--data-dir=" + data.path() });

        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QJsonObject picture = QJsonDocument::fromJson(run.out.toUtf8()).array()[0].toObject();
        EXPECT_EQ(picture["sizeName"].toString(), "6寸");
        EXPECT_EQ(picture["cost"].toString(), "");
        EXPECT_EQ(picture["orientation"].toString(), "横");
        EXPECT_FALSE(run.err.contains("total")) << run.err.toStdString();
    }

    // The data directory is placed beneath a regular file, so it can neither exist nor be created,
    // whatever rights the test runs with.
    TEST_F(ScanCommand, ADataDirectoryThatCannotBeUsedStopsTheScanWithExitCode1)
    {
        const QString file = write("a.jpg", jpeg(40, 30, JpegColours::YCbCr, 1, 300, 300));
        const CliRun run = runCliWith({ "scan", m_dir.path(), "--match", "--data-dir", file + "/data" });
        EXPECT_EQ(run.code, 1);
        // Not even the header is printed, so the data directory has to be checked before output
        // begins.
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.startsWith("无法读写数据文件：")) << run.err.toStdString();
    }

} // namespace
} // namespace cmcheck::test
