/*
 * Runs the prepare command, which makes print files from a folder of pictures, and measures the
 * files it wrote. The fixture sets up a table of two sizes, the tests add pictures whose pixels
 * and ppi decide which size fits, and the results are read back by probing, scanning or decoding.
 * Exit code 0 covers skipped pictures too, 1 means that a picture was refused, failed or came out
 * at the wrong size, and 2 that the arguments were refused. One test runs the real program, as its
 * picture needs decoders that the other tests do without.
 */
#include "bmpfixtures.h"
#include "bytebuilder.h"
#include "casename.h"
#include "cli/commands.h"
#include "clirun.h"
#include "measure/pictureprobe.h"
#include "order/jobfile.h"
#include "printfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTemporaryDir>

#include <array>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // A folder of pictures, a data folder whose table has 小 (2.54 × 1.27 cm: 100 × 50 pixels at
    // 100 ppi) and 十 (10.2 × 10 cm), and an empty destination.
    class PrepareCommand : public testing::Test {
    protected:
        void SetUp() override
        {
            // Has to come before the first command that a test runs, as prepare is added to the
            // known commands here.
            installCommand(PREPARE_COMMAND); // as cmcheck-quote does
            ASSERT_TRUE(m_dir.isValid());
            for (const char* folder : { "pics", "data", "lab" })
                ASSERT_TRUE(QDir(m_dir.path()).mkpath(folder));
            for (const QStringList& size :
                { QStringList { "小", "2.54", "1.27", "1.5" }, QStringList { "十", "10.2", "10", "3" } }) {
                const CliRun added = runCliWith(
                    QStringList { "sizes", "add" } + size + QStringList { "--data-dir", path("data") });
                ASSERT_EQ(added.code, 0) << added.err.toStdString();
            }
        }

        [[nodiscard]] QString path(const QString& relative) const { return m_dir.filePath(relative); }

        // At the default 72 ppi the 300 × 200 pictures used below measure 10.58 × 7.06 cm and
        // match neither size, so their size has to come from --size.
        void picture(const char* name, int width, int height, int ppi = 72)
        {
            PrintFixture fixture = sized(width, height);
            fixture.ppi = ppi;
            writeFixture(path("pics"), name, writePrintFixture(fixture));
        }

        // Always names a destination, which is why the usage tests build their own command line.
        CliRun prepare(const QStringList& more)
        {
            return runCliWith(
                QStringList { "prepare", path("pics"), "--to", path("lab"), "--data-dir", path("data") }
                + more);
        }

        // Measures the written file itself, so a test does not depend on what the command reports
        // about it.
        [[nodiscard]] QSize pixelsOf(const QString& relative) const
        {
            const ProbeResult probe = probePicture(path(relative));
            return { probe.widthPx, probe.heightPx };
        }

        QTemporaryDir m_dir;
    };

    TEST_F(PrepareCommand, WritesEveryPictureAtTheGivenSizeProvesItAndNeverOverwrites)
    {
        // One picture lies and one stands: the size is turned to suit the picture, giving 100 × 50
        // and 50 × 100.
        picture("a.jpg", 300, 200);
        picture("b.jpg", 200, 300);
        const CliRun run = prepare({ "--size", "小", "--ppi", "100" });
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("已导出 2 个文件，全部与尺寸表一致")))
            << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("导出冲印文件 2/2"))) << run.err.toStdString();
        EXPECT_EQ(pixelsOf("lab/小/a.jpg"), QSize(100, 50));
        EXPECT_EQ(pixelsOf("lab/小/b.jpg"), QSize(50, 100));
        EXPECT_TRUE(QFileInfo::exists(path("lab/订单清单.csv")));

        const CliRun again = prepare({ "--size", "小", "--ppi", "100" });
        EXPECT_EQ(again.code, 0) << again.err.toStdString();
        // The second run adds no copies under other names: there are still two files.
        EXPECT_EQ(QDir(path("lab/小")).entryList(QDir::Files).size(), 2);
    }

    TEST_F(PrepareCommand, TakesEachPicturesMatchedSizeAndListsThoseWithoutAsSkipped)
    {
        picture("exact.jpg", 200, 100, 200); // reads as 2.54 × 1.27 cm: 小
        picture("other.jpg", 300, 200);
        const CliRun run = prepare({ "--ppi", "200" });
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("跳过 other.jpg"))) << run.err.toStdString();
        EXPECT_EQ(pixelsOf("lab/小/exact.jpg"), QSize(200, 100));
        // A picture without a size is skipped and gets no folder, unlike in the sort command, and
        // the run still counts as a success.
        EXPECT_FALSE(QDir(path("lab")).exists(QStringLiteral("未设置此尺寸")));
    }

    TEST_F(PrepareCommand, ItsFilesScanAsTheirSizesRowForRow)
    {
        picture("exact.jpg", 200, 100, 200); // 小
        picture("square.jpg", 1020, 1000, 254); // 10.2 × 10 cm: 十
        ASSERT_EQ(prepare({}).code, 0);

        const CliRun scan = runCliWith({ "scan", path("lab"), "--match", "--data-dir", path("data") });
        ASSERT_EQ(scan.code, 0) << scan.err.toStdString();
        QStringList sizeOfEachFile;
        // The first line holds the column names.
        for (const QString& line : scan.out.split(u'\n', Qt::SkipEmptyParts).mid(1)) {
            const QStringList cells = line.split(u'\t');
            // Guards the reads of cells 9 and 10 below.
            ASSERT_GE(cells.size(), 11) << line.toStdString();
            // Leaves out rows for anything but the prints. Cell 9 is the file's path, whose folder
            // is named after the size it was made for, and cell 10 the size the scan matched; the
            // two must agree.
            if (cells[0].endsWith(QStringLiteral(".jpg")))
                sizeOfEachFile << QFileInfo(cells[9]).dir().dirName() + u'=' + cells[10];
        }
        // Makes the comparison independent of the order in which the scan lists the files.
        sizeOfEachFile.sort();
        EXPECT_EQ(sizeOfEachFile, QStringList({ "十=十", "小=小" }));
    }

    // A BMP needs the decoders only cmcheck-quote has: the real program hands the command there.
    TEST_F(PrepareCommand, TheProgramMakesAPrintOfAPictureOnlyQtDecodesNamedAsTheJpegItIs)
    {
        writeFixture(path("pics"), "scan.bmp", makeBmp({ .width = 300, .height = 150 }));
        // The arguments are spelled out because prepare() goes through runCliWith and not through
        // the built program.
        const CliRun run = runProgram(CMCHECK_CLI,
            { "prepare", path("pics"), "--to", path("lab"), "--data-dir", path("data"), "--size", "小",
                "--ppi", "100" });
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("已导出 1 个文件，全部与尺寸表一致")))
            << run.out.toStdString();
        EXPECT_EQ(pixelsOf("lab/小/scan.jpg"), QSize(100, 50));
        EXPECT_FALSE(QFileInfo::exists(path("lab/小/scan.bmp")));
    }

    TEST_F(PrepareCommand, CutsEachPictureWhereItsJobPlacedTheCropUnlessFitIsGiven)
    {
        // 400 × 100, red on its left half, blue on its right; 小 (2:1) keeps 200 × 100 of it.
        PrintFixture halves = sized(400, 100);
        // The two colours show which part of the picture was kept: a centred cut would take
        // columns 100 to 299 and be red on the left and blue on the right.
        halves.pixel = [](int x, int) {
            return x < 200 ? Samples { 255, 0, 0, 0 } : Samples { 0, 0, 255, 0 };
        };
        writeFixture(path("pics"), "a.jpg", writePrintFixture(halves));
        Job job;
        PictureRow row;
        row.setCell(PictureColumn::PATH, QDir::toNativeSeparators(path("pics/a.jpg"))); // as listed
        row.setCell(PictureColumn::QUANTITY, QStringLiteral("1"));
        row.setCell(PictureColumn::PRINT_SIZE, QStringLiteral("小"));
        row.setTicked(true);
        // The cut keeps the full height, so only the first number, the horizontal position, has an
        // effect here.
        row.setPrintPlacement({ 0.0F, 0.5F, false }); // moved fully left
        job.rows = { row };
        // saveJob returns an error text, empty when the job was saved.
        ASSERT_EQ(saveJob(job, path("a.cmjob")), QString());
        // The colour of a print's pixel at x, y.
        const auto colourAt = [this](const QString& relative, int x, int y) {
            QFile file(path(relative));
            // An ASSERT would not compile here, because it returns without a value and this lambda
            // returns a colour.
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            int width = 0;
            int height = 0;
            const std::vector<std::uint8_t> rgb = decodeRgb(file.readAll(), width, height);
            // Three bytes a pixel, row after row: in a print 100 wide, x 99 and y 25 start at
            // (2500 + 99) × 3 = 7797. Reading with at() makes a failed decode throw instead of
            // reading past the end.
            const auto at = static_cast<std::size_t>((y * width + x) * 3);
            return std::array<int, 3> { rgb.at(at), rgb.at(at + 1), rgb.at(at + 2) };
        };

        const CliRun moved = prepare({ "--job", path("a.cmjob"), "--ppi", "100" });
        ASSERT_EQ(moved.code, 0) << moved.err.toStdString();
        // The last column comes from about column 198 of the picture: still red when cut fully
        // left, blue when cut from the middle. The limits leave room for JPEG's losses.
        const std::array<int, 3> rightEdge = colourAt("lab/小/a.jpg", 99, 25);
        EXPECT_GT(rightEdge[0], 200) << "the left half, not the middle";
        EXPECT_LT(rightEdge[2], 50);

        // The next run needs an empty destination, as a print already there is not overwritten,
        // and the folder itself has to exist or the command is refused.
        ASSERT_TRUE(QDir(path("lab")).removeRecursively() && QDir(m_dir.path()).mkpath("lab"));
        const CliRun padded = prepare({ "--job", path("a.cmjob"), "--ppi", "100", "--fit", "pad" });
        ASSERT_EQ(padded.code, 0) << padded.err.toStdString();
        // The whole 4:1 picture fills 100 × 25 of the 100 × 50 print, leaving about 12 white rows
        // above it, so row 2 is white.
        EXPECT_EQ(colourAt("lab/小/a.jpg", 50, 2), (std::array<int, 3> { 255, 255, 255 }))
            << "the whole picture, white above";
    }

    TEST_F(PrepareCommand, RefusesBlurryPicturesUnlessAllowed)
    {
        // 120 × 80 cut to 2:1 keeps 120 × 60 for 2.54 cm: 120 ppi, below the default 150.
        picture("soft.jpg", 120, 80);
        const CliRun refused = prepare({ "--size", "小" });
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(QStringLiteral("soft.jpg（小，120 ppi）")))
            << refused.err.toStdString();
        // The check comes before any writing: there is not even an order list.
        EXPECT_TRUE(QDir(path("lab")).isEmpty());

        const CliRun allowed = prepare({ "--size", "小", "--allow-blurry" });
        EXPECT_EQ(allowed.code, 0) << allowed.err.toStdString();
        // The 120 × 60 pixels that are kept are enlarged to the default 300 ppi over 2.54 × 1.27
        // cm.
        EXPECT_EQ(pixelsOf("lab/小/soft.jpg"), QSize(300, 150)); // 300 ppi
    }

    TEST_F(PrepareCommand, NamesADamagedPictureAndExportsTheRest)
    {
        picture("good.jpg", 300, 200);
        // A header the scan reads, but its quantisation tables turned into a comment.
        QByteArray bad = writePrintFixture(sized(300, 200));
        // FF DB marks the quantisation tables and FF FE a comment. Both are followed by a length,
        // so a reader of the header steps over the segment and still finds the picture's size, but
        // decoding lacks the tables.
        const qsizetype tables = bad.indexOf(QByteArray("\xFF\xDB", 2));
        ASSERT_GT(tables, 0);
        bad[tables + 1] = '\xFE';
        writeFixture(path("pics"), "bad.jpg", bad);
        const CliRun run = prepare({ "--size", "小", "--ppi", "100" });
        // One failure makes the whole run exit with 1, although the other picture is exported.
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("bad.jpg"))) << run.err.toStdString();
        EXPECT_EQ(pixelsOf("lab/小/good.jpg"), QSize(100, 50));
    }

    TEST_F(PrepareCommand, FailsWhenAFileDoesNotReadAsItsSize)
    {
        // At 72 ppi 10 cm is 283 pixels, which read back as 9.98 cm.
        picture("wide.jpg", 1200, 800);
        // The 800 pixels of height give about 203 ppi over 10 cm, above the limit of 150, so the
        // run gets past the blur check and fails on the measured size. The other side is no
        // problem: 289 pixels read back as 10.20 cm.
        const CliRun run = prepare({ "--size", "十", "--ppi", "72" });
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("十/wide.jpg 与尺寸表不一致"))) << run.err.toStdString();
    }

    struct UsageCase {
        std::string name;
        // LAB stands for the destination, whose path is not known until the fixture has made its
        // temporary folder.
        QStringList args;
    };
    void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

    // PrepareCommand is already a testing::Test, so only the parameter interface is added;
    // TestWithParam would bring in a second Test base.
    class PrepareUsage : public PrepareCommand, public testing::WithParamInterface<UsageCase> { };

    TEST_P(PrepareUsage, IsRefusedWithExitTwo)
    {
        // With a picture present, an empty destination shows that the command was refused and not
        // that it had nothing to do.
        picture("a.jpg", 300, 200);
        QStringList args = GetParam().args;
        // Replaces within each argument too, so LAB/none becomes a path below the real folder.
        args.replaceInStrings(QStringLiteral("LAB"), path("lab"));
        const CliRun run
            = runCliWith(QStringList { "prepare", path("pics"), "--data-dir", path("data") } + args);
        EXPECT_EQ(run.code, 2) << run.err.toStdString();
        EXPECT_TRUE(QDir(path("lab")).isEmpty());
    }

    // Apart from the first case, a valid --to is given or the destination is itself the error, so
    // each case has one reason to be refused. The table holds only 小 and 十, which makes 8寸
    // unknown.
    INSTANTIATE_TEST_SUITE_P(Cli, PrepareUsage,
        testing::Values(UsageCase { "no_destination", {} },
            UsageCase { "a_size_and_the_suggested_sizes", { "--to", "LAB", "--size", "小", "--suggested" } },
            UsageCase { "a_ppi_of_zero", { "--to", "LAB", "--ppi", "0" } },
            UsageCase { "a_quality_over_100", { "--to", "LAB", "--quality", "101" } },
            UsageCase { "an_unknown_fit", { "--to", "LAB", "--fit", "stretch" } },
            UsageCase { "a_size_not_in_the_table", { "--to", "LAB", "--size", "8寸" } },
            UsageCase { "a_destination_that_is_no_folder", { "--to", "LAB/none" } }),
        caseName<UsageCase>);

} // namespace
} // namespace cmcheck::test
