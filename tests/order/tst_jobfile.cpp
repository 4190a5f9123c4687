/*
 * Tests how a job, meaning the picture rows with their choices, the sorted lists and the captions,
 * is saved to a JSON file, loaded again and applied to a list of pictures. sampleJob supplies a
 * job for the round trip through saveJob and loadJob, while writeJobText puts handwritten JSON on
 * disk for damaged, older or unusual files. A load ends in one of three ways: a job, an error
 * text, or a cancellation without either. applyJobChoices then carries ticks, quantities, print
 * sizes and placements over to the pictures whose paths match, whatever their order.
 */
#include "catalogue/folderscan.h"
#include "catalogue/picturelistmodel.h"
#include "order/jobfile.h"
#include "probeprinter.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <stop_token>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace cmcheck {
namespace {

    // Builds a picture whose cells differ between calls by name and path alone. Quantity, print
    // size and placement are left untouched, so a test sets those it wants to follow. The path is
    // always the name under /照片/, which lets two calls with one name stand for the same picture.
    PictureRow row(const char* name, bool ticked)
    {
        PictureRow picture;
        picture.setCell(PictureColumn::NAME, QString::fromUtf8(name));
        picture.setCell(PictureColumn::WIDTH_PX, QStringLiteral("3000"));
        picture.setCell(PictureColumn::PATH, QStringLiteral("/照片/") + QString::fromUtf8(name));
        picture.setCell(PictureColumn::SIZE_NAME, QStringLiteral("6寸"));
        picture.setCell(PictureColumn::COST, QStringLiteral("2.675"));
        picture.setTicked(ticked);
        return picture;
    }

    // Fills each part of a job with values that a loss or mix-up would change: different
    // quantities, one print size unlike the matched size, and two different placements. Several
    // tests rely on the order a, b, c of its rows and alter single cells.
    Job sampleJob()
    {
        Job job;
        job.folder = QStringLiteral("/照片/");
        job.fileCount = QStringLiteral("3");
        job.total = QStringLiteral("5.35");
        // The quotation marks in the second name have to be escaped on saving, or the file would
        // no longer be valid JSON.
        job.rows = { row("a.jpg", true), row("b \"引号\".jpg", false), row("c.jpg", true) };
        // Cells hold free text, so a width that isn't a number must come back unchanged.
        job.rows[1].setCell(PictureColumn::WIDTH_CM, QStringLiteral("改过的 12.7")); // an edit
        job.rows[0].setCell(PictureColumn::QUANTITY, QStringLiteral("3"));
        // The upper end of the permitted quantities, 1 to 9999.
        job.rows[2].setCell(PictureColumn::QUANTITY, QStringLiteral("9999"));
        job.rows[2].setCell(PictureColumn::PRINT_SIZE, QStringLiteral("8寸")); // printed larger
        job.rows[0].setPrintPlacement({ 0.0F, 0.25F, false }); // the crop moved to the left
        job.rows[2].setPrintPlacement({ 0.5F, 0.5F, true }); // 留白
        job.sorted.landscape = { { QStringLiteral("a.jpg"), QStringLiteral("/照片/a.jpg") } };
        // The same entry twice on purpose: the sorted lists must keep duplicates.
        job.sorted.square = { { QStringLiteral("c.jpg"), QStringLiteral("/照片/c.jpg") },
            { QStringLiteral("c.jpg"), QStringLiteral("/照片/c.jpg") } };
        job.countCaptions
            = { QStringLiteral("横图片有1个"), QStringLiteral("竖图片有0个"), QStringLiteral("方图片有2个") };
        return job;
    }

    TEST(JobFile, RoundTripsEveryCellTickQuantityPrintSizePlacementSortedListAndCaption)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("任务.cmjob"));
        const Job job = sampleJob();
        // saveJob reports success with an empty string and a failure with its text.
        ASSERT_EQ(saveJob(job, path), QString());

        const JobLoad loaded = loadJob(path);
        // An assertion rather than an expectation, because the lines below dereference the job.
        ASSERT_TRUE(loaded.job) << loaded.error.toStdString();
        EXPECT_EQ(loaded.job->folder, job.folder);
        EXPECT_EQ(loaded.job->fileCount, job.fileCount);
        EXPECT_EQ(loaded.job->total, job.total);
        EXPECT_TRUE(loaded.job->rows == job.rows);
        EXPECT_EQ(loaded.job->rows[0].printPlacement(), (PrintPlacement { 0.0F, 0.25F, false }));
        EXPECT_TRUE(loaded.job->rows[2].printPlacement().pad);
        // Compared one orientation at a time, so a list stored under the wrong orientation shows
        // up.
        for (const Orientation orientation : ORIENTATIONS)
            EXPECT_EQ(loaded.job->sorted.rows(orientation), job.sorted.rows(orientation));
        EXPECT_EQ(loaded.job->countCaptions, job.countCaptions);
    }

    // The shared message for content that can't be accepted as a job. In the table below, a file
    // from a newer version is the one case with a different text.
    constexpr auto DAMAGED = "文件已损坏或不是 cmcheck 任务文件";
    // A whole job but for its rows.
    const std::string HEAD
        = R"({"format": "cmcheck-job", "version": 1, "folder": "/", "fileCount": "1", "total": "0",
        "sorted": {"landscape": [], "portrait": [], "square": []},
        "countCaptions": {"landscape": "", "portrait": "", "square": ""}, "columns": ["name", "path"], )";

    // Writes the bytes unchanged, as the file isn't opened in text mode, and returns the path. The
    // file object closes on return, so the content is flushed before a caller loads it. The check
    // is EXPECT_TRUE because googletest's ASSERT macros can't be used in a function that returns a
    // value.
    QString writeJobText(const QTemporaryDir& dir, const std::string& content)
    {
        const QString path = dir.filePath(QStringLiteral("x.cmjob"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), static_cast<qint64>(content.size()));
        return path;
    }

    // One file content that must be refused, with the exact error expected. The content is a
    // std::string since many cases are put together from HEAD at run time.
    struct DamagedCase {
        std::string name;
        std::string content;
        const char* error;
    };

    class DamagedJob : public testing::TestWithParam<DamagedCase> { };

    // One bad spot is enough to refuse the whole file: no partial job may come back, even if the
    // rows before it were good.
    TEST_P(DamagedJob, IsRefusedWholeWithItsReason)
    {
        QTemporaryDir dir;
        const JobLoad loaded = loadJob(writeJobText(dir, GetParam().content));
        EXPECT_FALSE(loaded.job);
        EXPECT_EQ(loaded.error, QString::fromUtf8(GetParam().error));
    }

    // HEAD leaves its outer object open after the two columns "name" and "path", so a case appends
    // the rows and the closing brace itself. The quantity case cuts HEAD before the column list to
    // put in its own; its first row holds a valid 3, the second a 0, and both are lost. The
    // newer-version case contains nothing but format and version, so the version has to be judged
    // before other keys are missed.
    INSTANTIATE_TEST_SUITE_P(Order, DamagedJob,
        testing::Values(
            DamagedCase { "cut_short", R"({"format": "cmcheck-job", "version": 1, "rows": [)", DAMAGED },
            DamagedCase { "not_json", "\x89PNG\r\n", DAMAGED },
            DamagedCase { "another_programs_json", R"({"format": "something-else", "version": 1})", DAMAGED },
            DamagedCase { "a_newer_version", R"({"format": "cmcheck-job", "version": 2})",
                "任务文件来自更新版本的 cmcheck" },
            DamagedCase { "a_row_with_too_few_cells",
                HEAD + R"("rows": [{"ticked": true, "cells": ["a.jpg"]}]})", DAMAGED },
            DamagedCase { "a_cell_that_is_not_text",
                HEAD + R"("rows": [{"ticked": true, "cells": ["a", 12]}]})", DAMAGED },
            DamagedCase { "a_quantity_that_is_no_whole_number_from_1_to_9999",
                HEAD.substr(0, HEAD.find(R"(["name", "path"])")) + R"(["name", "quantity"], "rows": [)"
                    + R"({"ticked": true, "cells": ["a", "3"]}, {"ticked": true, "cells": ["b", "0"]}]})",
                DAMAGED },
            DamagedCase { "a_tick_that_is_not_yes_or_no",
                HEAD + R"("rows": [{"ticked": "yes", "cells": ["a", "b"]}]})", DAMAGED },
            DamagedCase { "two_commas_between_rows",
                HEAD
                    + R"("rows": [{"ticked": true, "cells": ["a", "b"]},, {"ticked": true, "cells": ["a", "b"]}]})",
                DAMAGED },
            DamagedCase { "a_comma_after_the_last_row",
                HEAD + R"("rows": [{"ticked": true, "cells": ["a", "b"]},]})", DAMAGED },
            DamagedCase { "a_placement_that_is_not_an_object",
                HEAD + R"("rows": [{"ticked": true, "cells": ["a", "b"], "placement": "left"}]})", DAMAGED },
            DamagedCase { "a_placement_without_numbers",
                HEAD + R"("rows": [{"ticked": true, "cells": ["a", "b"], "placement": {"x": "0"}}]})",
                DAMAGED },
            DamagedCase { "a_fit_neither_crop_nor_pad",
                HEAD
                    + R"("rows": [{"ticked": true, "cells": ["a", "b"], "placement": {"x": 0, "y": 0, "fit": "fill"}}]})",
                DAMAGED },
            DamagedCase { "a_row_that_is_not_an_object", HEAD + R"("rows": [["a", "b"]]})", DAMAGED },
            DamagedCase { "text_after_the_job", HEAD + R"("rows": []} {})", DAMAGED },
            DamagedCase { "no_sorted_lists", R"({"format": "cmcheck-job", "version": 1, "folder": "/",
                "fileCount": "0", "total": "0", "columns": [], "rows": []})",
                DAMAGED }),
        caseName<DamagedCase>);

    // A file that can't be opened gets its own message, distinct from the one for damaged content.
    TEST(JobFile, AMissingFileIsRefusedAsUnreadable)
    {
        const JobLoad loaded = loadJob(QStringLiteral("/no/such/folder/x.cmjob"));
        EXPECT_FALSE(loaded.job);
        EXPECT_EQ(loaded.error, u"无法读取文件");
    }

#ifdef Q_OS_UNIX
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends,
    // so loadJob must find out the kind of file before it reads. The link shows that the target
    // counts, not the link itself.
    TEST(JobFile, AFifoOrALinkToADeviceIsRefusedAtOnceAsNotAFile)
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("fifo.cmjob"));
        // Mode 0600 lets the owner read it, so the refusal can't stem from missing permission.
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString zero = dir.filePath(QStringLiteral("zero.cmjob"));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
        for (const QString& path : { fifo, zero }) {
            const JobLoad loaded = loadJob(path);
            EXPECT_FALSE(loaded.job);
            EXPECT_EQ(loaded.error, u"不是普通文件（是文件夹、设备或管道）");
        }
    }
#endif

    // The job lies in the subfolder jobs, so paths resolved against the wrong folder would differ
    // from the expected ones. The pictures themselves are never created: resolving a path doesn't
    // need the file to exist.
    TEST(JobFile, RelativePicturePathsAreTakenFromTheJobFilesFolder)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("jobs")));
        Job job = sampleJob();
        job.rows[0].setCell(PictureColumn::PATH, QStringLiteral("照片/a.jpg"));
        job.sorted.landscape = { { QStringLiteral("a.jpg"), QStringLiteral("../照片/a.jpg") } };
        const QString path = dir.filePath(QStringLiteral("jobs/任务.cmjob"));
        ASSERT_EQ(saveJob(job, path), QString());

        const JobLoad loaded = loadJob(path);
        ASSERT_TRUE(loaded.job) << loaded.error.toStdString();
        // "照片/a.jpg" gains the folder of the job file in front, while the absolute path of the
        // next row stays as it was.
        EXPECT_EQ(
            loaded.job->rows[0].cell(PictureColumn::PATH), dir.filePath(QStringLiteral("jobs/照片/a.jpg")));
        EXPECT_EQ(loaded.job->rows[1].cell(PictureColumn::PATH), QStringLiteral("/照片/b \"引号\".jpg"));
        // The ".." is resolved too: jobs/../照片/a.jpg comes back as 照片/a.jpg in the temporary
        // folder.
        EXPECT_EQ(loaded.job->sorted.landscape[0].path, dir.filePath(QStringLiteral("照片/a.jpg")));
    }

    TEST(JobFile, AColumnUnknownToThisVersionIsSkippedAMissingOneReadsEmptyAndAMissingQuantityIs1)
    {
        QTemporaryDir dir;
        std::string content = HEAD + R"("rows": [{"ticked": true, "cells": ["a.jpg", "x", "/a.jpg"]}]})";
        // 16 is the length of the replaced text ["name", "path"]. With "later" in between, the row
        // has three cells for three columns; "x" must be dropped and "/a.jpg" still reach the
        // path, so cells follow their column's position in the file.
        content.replace(content.find(R"(["name", "path"])"), 16, R"(["name", "later", "path"])");
        const JobLoad loaded = loadJob(writeJobText(dir, content));
        ASSERT_TRUE(loaded.job) << loaded.error.toStdString();
        ASSERT_EQ(loaded.job->rows.size(), 1U);
        EXPECT_EQ(loaded.job->rows[0].cell(PictureColumn::PATH), u"/a.jpg");
        EXPECT_EQ(loaded.job->rows[0].cell(PictureColumn::COST), QString());
        EXPECT_EQ(loaded.job->rows[0].cell(PictureColumn::QUANTITY), u"1");
        EXPECT_TRUE(loaded.job->rows[0].isTicked());
        EXPECT_TRUE(loaded.job->rows[0].printPlacement().isDefault()) << "a job from before prints centred";
    }

    // Without a print size column, the print size is taken from the matched size name. The text
    // 未设置此尺寸 says that no size was matched, so it must become an empty print size instead of being
    // copied.
    TEST(JobFile, AJobFromBeforePrintSizesPrintsEachPictureAtItsMatchedSize)
    {
        QTemporaryDir dir;
        std::string content = HEAD
            + R"("rows": [{"ticked": true, "cells": ["a.jpg", "6寸"]}, {"ticked": true, "cells": ["b.jpg", "未设置此尺寸"]}]})";
        // Swaps the 16 characters of the column list, so that the second cell of each row is read
        // as a size name.
        content.replace(content.find(R"(["name", "path"])"), 16, R"(["name", "sizeName"])");
        const JobLoad loaded = loadJob(writeJobText(dir, content));
        ASSERT_TRUE(loaded.job) << loaded.error.toStdString();
        ASSERT_EQ(loaded.job->rows.size(), 2U);
        EXPECT_EQ(loaded.job->rows[0].cell(PictureColumn::PRINT_SIZE), u"6寸");
        EXPECT_EQ(loaded.job->rows[1].cell(PictureColumn::PRINT_SIZE), QString());
    }

    // Rows are read one by one from their place in the file, found by brackets and strings.
    TEST(JobFile, BracketsAndQuotesInCellsAndAKeySpeltWithEscapesReadAsJson)
    {
        QTemporaryDir dir;
        Job job = sampleJob();
        // The name imitates the end of one row and the start of the next, with a backslash before
        // a quote. A scan for brackets that didn't track strings and escapes would cut the row
        // here.
        job.rows[0].setCell(PictureColumn::NAME, QStringLiteral(R"(a"]}, {"cells": [\"x.jpg)"));
        // A folder that looks like the "rows" key and its opening bracket; it is a value, so the
        // rows must not be searched from here.
        job.folder = QStringLiteral(R"(/"rows": [/)");
        const QString path = dir.filePath(QStringLiteral("括号.cmjob"));
        ASSERT_EQ(saveJob(job, path), QString());
        const JobLoad loaded = loadJob(path);
        ASSERT_TRUE(loaded.job) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.job->rows == job.rows);
        EXPECT_EQ(loaded.job->folder, job.folder);

        const JobLoad escaped = loadJob(
            writeJobText(dir, HEAD + R"("r\u006fws": [{"ticked": true, "cells": ["a.jpg", "/a.jpg"]}]})"));
        ASSERT_TRUE(escaped.job) << escaped.error.toStdString();
        ASSERT_EQ(escaped.job->rows.size(), 1U);
        EXPECT_EQ(escaped.job->rows[0].cell(PictureColumn::PATH), u"/a.jpg");
    }

    TEST(JobFile, ALargeJobSaysHowFarItIsKeepsItsRowOrderAndStopsWhenAsked)
    {
        QTemporaryDir dir;
        Job job = sampleJob();
        job.rows.clear();
        // The numbered names make a swapped pair of rows visible in the comparison, and every
        // third row is ticked.
        for (int i = 0; i < 10000; ++i)
            job.rows.push_back(row(QByteArray::number(i).append(".jpg").constData(), i % 3 == 0));
        const QString path = dir.filePath(QStringLiteral("大.cmjob"));
        ASSERT_EQ(saveJob(job, path), QString());

        std::vector<std::pair<qsizetype, qsizetype>> reports;
        JobLoadOptions options;
        options.rowsRead = [&reports](qsizetype done, qsizetype total) { reports.emplace_back(done, total); };
        const JobLoad loaded = loadJob(path, options);
        ASSERT_TRUE(loaded.job) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.job->rows == job.rows);
        // More than two reports means at least one between the first and the last.
        ASSERT_GT(reports.size(), 2U);
        EXPECT_EQ(reports.front(), std::make_pair(qsizetype { 0 }, qsizetype { 10000 }));
        EXPECT_EQ(reports.back(), std::make_pair(qsizetype { 10000 }, qsizetype { 10000 }));
        // Pairs compare by the first number and then the second, so sorted reports mean that the
        // count of rows read never goes back.
        EXPECT_TRUE(std::is_sorted(reports.cbegin(), reports.cend()));

        // Asked to stop halfway, it gives neither a job nor an error.
        std::stop_source stop;
        options.stop = stop.get_token();
        // The stop is requested from inside the progress callback, at the first report of 4096
        // rows or more, so loadJob has to look at the token while it is reading and not just at
        // the start.
        options.rowsRead = [&stop](qsizetype done, qsizetype) {
            if (done >= 4096)
                stop.request_stop();
        };
        const JobLoad stopped = loadJob(path, options);
        EXPECT_FALSE(stopped.job);
        // cancelled is what tells a stop from a failure, as both come without a job.
        EXPECT_TRUE(stopped.cancelled);
        EXPECT_EQ(stopped.error, QString());
    }

    // The list has another order than the job: list row 0 is c.jpg, the job's row 2, and list row
    // 2 is a.jpg, the job's row 0. Matching by position would mix up their choices.
    TEST(JobFile, ItsChoicesGoOntoThePicturesOfTheSamePath)
    {
        Job job = sampleJob();
        PictureListModel pictures;
        pictures.appendRows({ row("c.jpg", true), row("new.jpg", true), row("a.jpg", false) });

        // Counts the matched pictures: c.jpg and a.jpg. The job's b.jpg isn't in the list, and
        // new.jpg isn't in the job.
        EXPECT_EQ(applyJobChoices(pictures, job), 2);

        EXPECT_TRUE(pictures.isTicked(0));
        EXPECT_EQ(pictures.cell(0, PictureColumn::QUANTITY), u"9999");
        EXPECT_EQ(pictures.printSize(0), u"8寸");
        EXPECT_TRUE(pictures.printPlacement(0).pad);
        EXPECT_EQ(pictures.printPlacement(2), (PrintPlacement { 0.0F, 0.25F, false }));
        // new.jpg started out ticked, so applying a job also clears ticks on pictures it doesn't
        // match.
        EXPECT_FALSE(pictures.isTicked(1)) << "a picture the job does not hold is not ordered";
        EXPECT_TRUE(pictures.isTicked(2));
        EXPECT_EQ(pictures.cell(2, PictureColumn::QUANTITY), u"3");
    }

#ifdef Q_OS_WIN
    // A scan lists C:\...\照片\a.jpg; a job written by hand may name it with "/", with both
    // separators, or relative to the job's own folder.
    TEST(JobFile, OnWindowsAHandWrittenPathFindsItsPictureWhicheverSeparatorItIsWrittenWith)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("照片/子")));
        // Empty files will do for the scan. d.jpg is left out of the job, to show that it stays
        // unticked.
        for (const char* name : { "照片/a.jpg", "照片/b.jpg", "照片/子/c.jpg", "照片/d.jpg" }) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString slashes = dir.filePath(QStringLiteral("照片/a.jpg"));
        const QString mixed = QDir::toNativeSeparators(dir.path()) + QStringLiteral("/照片\\b.jpg");
        // JSON uses the backslash as its escape character, so each one in a path has to be
        // doubled. The lambda takes its argument by value because replace changes the string in
        // place.
        const auto jsonText
            = [](QString path) { return path.replace(u'\\', QStringLiteral("\\\\")).toStdString(); };
        // One row per spelling: forward slashes, both separators mixed, and a path relative to the
        // folder of the job file.
        const std::string content = HEAD + R"("rows": [{"ticked": true, "cells": ["a.jpg", ")"
            + jsonText(slashes) + R"("]}, {"ticked": true, "cells": ["b.jpg", ")" + jsonText(mixed)
            + R"("]}, {"ticked": true, "cells": ["c.jpg", "照片/子/c.jpg"]}]})";
        const JobLoad loaded = loadJob(writeJobText(dir, content));
        ASSERT_TRUE(loaded.job) << loaded.error.toStdString();

        PictureListModel pictures;
        // The scan goes into subfolders as well, since 子/c.jpg is among the four rows expected
        // below.
        pictures.appendRows(scanFolder(dir.filePath(QStringLiteral("照片"))).rows);
        ASSERT_EQ(pictures.rowCount(), 4);
        EXPECT_TRUE(pictures.cell(0, PictureColumn::PATH).contains(u'\\'))
            << "a scan lists Windows' separator";

        EXPECT_EQ(applyJobChoices(pictures, *loaded.job), 3);
        // Looks at the names rather than fixed row numbers, so the order of the scan doesn't
        // matter.
        for (int row = 0; row < pictures.rowCount(); ++row)
            EXPECT_EQ(pictures.isTicked(row), pictures.cell(row, PictureColumn::NAME) != u"d.jpg")
                << pictures.cell(row, PictureColumn::PATH).toStdString();
    }
#else
    TEST(JobFile, OnWindowsAHandWrittenPathFindsItsPictureWhicheverSeparatorItIsWrittenWith)
    {
        // Keeps the test's name present on other systems, where it is listed as skipped.
        GTEST_SKIP() << "only Windows has two separators; elsewhere \\ is part of a name";
    }
#endif

#ifdef Q_OS_WIN
    TEST(JobFile, OnPosixABackslashInAJobsPathIsPartOfAName)
    {
        GTEST_SKIP() << "on Windows \\ is a separator";
    }
#else
    // "/照片\a.jpg" is a file named 照片\a.jpg, not a.jpg in the folder 照片.
    TEST(JobFile, OnPosixABackslashInAJobsPathIsPartOfAName)
    {
        Job job = sampleJob();
        // Now the job has no row for /照片/a.jpg, only one whose file name contains the backslash.
        job.rows[0].setCell(PictureColumn::PATH, QStringLiteral("/照片\\a.jpg"));
        PictureRow named = row("照片\\a.jpg", false);
        // row() would have put the name behind /照片/, so the path is overwritten to match the job's
        // exactly.
        named.setCell(PictureColumn::PATH, QStringLiteral("/照片\\a.jpg"));
        PictureListModel pictures;
        pictures.appendRows({ row("a.jpg", true), named });

        // One match alone. Were the backslash taken as a separator, a.jpg would match as well and
        // keep its tick.
        EXPECT_EQ(applyJobChoices(pictures, job), 1);
        EXPECT_FALSE(pictures.isTicked(0));
        EXPECT_TRUE(pictures.isTicked(1));
        EXPECT_EQ(pictures.cell(1, PictureColumn::QUANTITY), u"3");
    }
#endif

} // namespace
} // namespace cmcheck
