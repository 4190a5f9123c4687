#include "bmpfixtures.h"
#include "bytebuilder.h"
#include "catalogue/folderscan.h"
#include "measure/pixelformat.h"
#include "qstringprinter.h"
#include "toolongpath.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <iterator>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Stands in for the picture probe: a file whose name starts with "pic" is a picture whose
    // size follows from its name's length, anything else fails. Records every path probed.
    class FakeProbe {
    public:
        // Called from several scan threads at once, so the count is kept under the lock. The
        // answer depends on the path alone and is worked out after the lock is released.
        ProbeResult operator()(const QString& path)
        {
            {
                const std::lock_guard lock(m_mutex);
                // operator[] starts a new path at 0, so the first probe makes it 1. Files that are
                // no pictures are counted too, since this comes before the name check.
                ++m_calls[path];
            }
            const QString name = QFileInfo(path).fileName();
            if (!name.startsWith("pic"))
                return {};
            // The name's length includes the extension: pic_0.jpg has 9 characters and gives 900 x
            // 450, pic_10.jpg has 10 and gives 1000 x 500. Rows that end up at the wrong file are
            // thus more likely to show.
            const auto size = static_cast<std::int32_t>(100 * name.size());
            return { true, size, size / 2, 300, 150, PixelFormat::RGB_24BPP };
        }

        [[nodiscard]] QHash<QString, int> calls() const
        {
            // Returns a snapshot taken under the lock, which can be read without it afterwards.
            const std::lock_guard lock(m_mutex);
            return m_calls;
        }

    private:
        mutable std::mutex m_mutex;
        QHash<QString, int> m_calls;
    };

    // The probe lives as long as the fixture, so its counts add up over all scans in one test; a
    // test that scans twice has to expect that.
    class FolderScan : public testing::Test {
    protected:
        void make(const QStringList& relativePaths)
        {
            for (const QString& relative : relativePaths) {
                ASSERT_TRUE(QDir(m_dir.path()).mkpath(QFileInfo(relative).path()));
                (void)writeFixture(m_dir.path(), relative, "x");
            }
        }

        // A tree of many files over nested folders, pictures and others mixed.
        void makeLargeTree()
        {
            // 6 folders of 40 files make 240, the total the tests below expect. Each fourth file
            // is a note, so 180 are pictures and 60 fail to probe.
            QStringList paths;
            for (int folder = 0; folder < 6; ++folder) {
                for (int file = 0; file < 40; ++file) {
                    const QString name = QString(file % 4 == 3 ? "note%1.txt" : "pic_%1.jpg").arg(file);
                    paths << QString("f%1/%2").arg(folder) + (folder % 2 ? "/deeper/" : "/") + name;
                }
            }
            make(paths);
        }

        [[nodiscard]] ScanOptions withProbe(int threads = 0)
        {
            ScanOptions options;
            // The mutex makes FakeProbe impossible to copy, so the lambda reaches it through this.
            // The options must therefore not be used beyond the life of the fixture.
            options.probe = [this](const QString& path) { return m_probe(path); };
            options.threads = threads;
            return options;
        }

        QTemporaryDir m_dir;
        FakeProbe m_probe;
    };

    TEST_F(FolderScan, AFolderOfThreePicturesAndATextFileGivesFourRows)
    {
        make({ "pic1.jpg", "pic2.png", "pic3.tif", "notes.txt" });
        const ScanResult result = scanFolder(m_dir.path(), withProbe());
        const QString folder = QDir::toNativeSeparators(m_dir.path()) + QDir::separator();
        EXPECT_EQ(result.folder, folder);
        EXPECT_EQ(result.fileCount, 4);
        EXPECT_FALSE(result.cancelled);
        ASSERT_EQ(result.rows.size(), 4U);
        // Names of 8 characters: 800 x 400 pixels at 300 x 150 dpi.
        EXPECT_EQ(result.rows[0].cells(),
            QStringList({ "notes.txt", "", "", "", "", "", "", "", "", folder + "notes.txt", "", "", "", "",
                "", "", "1", "", "" }));
        EXPECT_EQ(result.rows[1].cells(),
            QStringList({ "pic1.jpg", "800", "400", "6.77", "6.77", "118", "137224", "300", "150",
                folder + "pic1.jpg", "", "", "无（按96）", "", "", "", "1", "", "" }));
        EXPECT_EQ(result.rows[2].cell(PictureColumn::NAME), "pic2.png");
        EXPECT_EQ(result.rows[3].cell(PictureColumn::PATH), folder + "pic3.tif");
    }

    TEST_F(FolderScan, ParallelScanEqualsAOneThreadScanAndOpensEachFileOnce)
    {
        makeLargeTree();
        const ScanResult single = scanFolder(m_dir.path(), withProbe(1));
        // More threads than the tree has folders, to make it likely that probes finish out of
        // order; the rows must still match one by one.
        const ScanResult parallel = scanFolder(m_dir.path(), withProbe(16));
        ASSERT_EQ(single.rows.size(), 240U);
        EXPECT_EQ(parallel.rows, single.rows);
        EXPECT_EQ(parallel.fileCount, single.fileCount);

        // Each scan probed every file exactly once.
        const QHash<QString, int> calls = m_probe.calls();
        // 240 different paths, each with a count of 2 for the two scans. A skipped file would show
        // as 1 and a file probed twice as 3.
        EXPECT_EQ(calls.size(), 240);
        for (auto call = calls.cbegin(); call != calls.cend(); ++call)
            EXPECT_EQ(call.value(), 2) << call.key().toStdString();
    }

    TEST_F(FolderScan, CancelWhileProbingKeepsTheFirstRowsInWalkOrder)
    {
        makeLargeTree();
        const ScanResult full = scanFolder(m_dir.path(), withProbe(1));

        std::stop_source stop;
        // Atomic because the probes run in parallel. Each increment yields a different value, so
        // exactly one call sees 30 and asks for the stop.
        std::atomic<int> probed { 0 };
        ScanOptions options = withProbe(8);
        options.stop = stop.get_token();
        options.probe = [&](const QString& path) {
            if (++probed == 30)
                stop.request_stop();
            // The call that asks for the stop still delivers its result, as do probes already
            // running. Hence at least 30 rows are expected below rather than an exact number.
            return m_probe(path);
        };
        const ScanResult cancelled = scanFolder(m_dir.path(), options);

        EXPECT_TRUE(cancelled.cancelled);
        // The stop came during probing, so the count still covers the whole walk though the rows
        // do not.
        EXPECT_EQ(cancelled.fileCount, 240);
        ASSERT_GE(cancelled.rows.size(), 30U);
        // Shows that the stop took effect, and also keeps the iterator arithmetic below within
        // full.rows.
        ASSERT_LT(cancelled.rows.size(), full.rows.size());
        // The kept rows must be an unbroken start of the full scan. A row finished early behind a
        // gap may not appear, or the table would silently miss files in the middle.
        EXPECT_EQ(cancelled.rows,
            std::vector<PictureRow>(
                full.rows.begin(), full.rows.begin() + static_cast<std::ptrdiff_t>(cancelled.rows.size())));
    }

    TEST_F(FolderScan, CancelWhileWalkingGivesNoRowsAndProbesNothing)
    {
        makeLargeTree();
        std::stop_source stop;
        ScanOptions options = withProbe();
        options.stop = stop.get_token();
        options.folderEntered = [&](qsizetype found) {
            // The root has no files of its own, so the first reports are 0. The stop comes on
            // entering the folder after the first 40 files; even those found files must give no
            // rows.
            if (found > 0)
                stop.request_stop();
        };
        const ScanResult result = scanFolder(m_dir.path(), options);
        EXPECT_TRUE(result.cancelled);
        EXPECT_TRUE(result.rows.empty());
        EXPECT_TRUE(m_probe.calls().isEmpty());
    }

    TEST_F(FolderScan, ReportsProbingFromZeroUpToTheTotal)
    {
        makeLargeTree();
        std::vector<std::pair<qsizetype, qsizetype>> reports;
        ScanOptions options = withProbe(4);
        // Appends without a lock, so the test relies on the reports not overlapping even though
        // four threads are probing.
        options.filesProbed = [&](qsizetype probed, qsizetype total) { reports.emplace_back(probed, total); };
        (void)scanFolder(m_dir.path(), options);

        // Guards front() and back() below and asks for a report at the start and another at the
        // end.
        ASSERT_GE(reports.size(), 2U);
        EXPECT_EQ(reports.front(), std::make_pair(qsizetype { 0 }, qsizetype { 240 }));
        EXPECT_EQ(reports.back(), std::make_pair(qsizetype { 240 }, qsizetype { 240 }));
        // Each report must be higher than the one before, but steps may be skipped: 0, 17, 240
        // would pass, while a repeated or falling count would not.
        for (std::size_t i = 1; i < reports.size(); ++i)
            EXPECT_LT(reports[i - 1].first, reports[i].first);
    }

    // A tree large enough that the pool starts while the walk goes on: the rows are still those
    // of a scan on one thread.
    TEST_F(FolderScan, ProbingStartsWhileTheWalkGoesOnAndRowsStayInWalkOrder)
    {
        QStringList paths;
        for (int file = 0; file < 400; ++file)
            paths << QString("a/pic_%1.jpg").arg(file);
        paths << "b/pic_last.jpg"
              << "b/c/note.txt";
        make(paths);
        const ScanResult single = scanFolder(m_dir.path(), withProbe(1));

        // Folder b is entered only once a file of folder a has been probed (or the wait gives up).
        std::promise<void> firstProbe;
        std::once_flag once;
        bool probedBeforeTheWalkEnded = false;
        ScanOptions options = withProbe(8);
        options.probe = [&](const QString& path) {
            std::call_once(once, [&] { firstProbe.set_value(); });
            return m_probe(path);
        };
        options.folderEntered = [&, probeSeen = firstProbe.get_future().share()](qsizetype found) {
            if (found == 400)
                probedBeforeTheWalkEnded
                    = probeSeen.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        };
        const ScanResult overlapped = scanFolder(m_dir.path(), options);

        EXPECT_TRUE(probedBeforeTheWalkEnded);
        ASSERT_EQ(single.rows.size(), 402U);
        EXPECT_EQ(overlapped.rows, single.rows);
        EXPECT_EQ(overlapped.fileCount, 402);
        EXPECT_FALSE(overlapped.cancelled);
    }

    // A tree of 400 files over four folders.
    QStringList fourHundredFiles()
    {
        QStringList paths;
        for (int file = 0; file < 400; ++file)
            paths << QString("s%1/pic_%2.jpg").arg(file % 4).arg(file);
        return paths;
    }

    // Probes that wait, as on a network share (here 20 ms each, asleep): the pool grows well
    // beyond its least, and the rows are those of a scan on one thread.
    TEST_F(FolderScan, ThePoolGrowsWhileEachProbeWaits)
    {
        make(fourHundredFiles());
        const ScanResult single = scanFolder(m_dir.path(), withProbe(1));
        ScanOptions options = withProbe();
        options.leastThreads = 2;
        options.mostThreads = 32;
        options.probe = [this](const QString& path) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return m_probe(path);
        };
        const ScanResult slow = scanFolder(m_dir.path(), options);
        EXPECT_GE(slow.peakThreads, 16);
        EXPECT_LE(slow.peakThreads, 32);
        ASSERT_EQ(single.rows.size(), 400U);
        EXPECT_EQ(slow.rows, single.rows);
    }

    // Probes that only compute (200 us each, never waiting): the pool stays near its least.
    TEST_F(FolderScan, ThePoolStaysNearItsLeastWhileProbesOnlyCompute)
    {
        make(fourHundredFiles());
        ScanOptions options;
        options.leastThreads = 2;
        options.mostThreads = 32;
        options.probe = [](const QString&) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < end) { }
            return ProbeResult { true, 800, 400, 300, 150, PixelFormat::RGB_24BPP };
        };
        const ScanResult fast = scanFolder(m_dir.path(), options);
        ASSERT_EQ(fast.rows.size(), 400U);
        // On a busy machine a computing probe is now and then taken off its core long enough to
        // read as a wait: a thread or two more, never the growth a share's waits bring.
        EXPECT_LE(fast.peakThreads, 4);
        EXPECT_LE(fast.finalThreads, 4);
    }

    // The probe of each of the first even files in walk order ends only after the next file's
    // has: rows still come out in walk order.
    TEST_F(FolderScan, RowsStayInWalkOrderWhenProbesEndOutOfOrder)
    {
        makeLargeTree();
        const ScanResult single = scanFolder(m_dir.path(), withProbe(1));
        ASSERT_EQ(single.rows.size(), 240U);
        QStringList walkOrder;
        QHash<QString, int> position;
        for (const PictureRow& row : single.rows) {
            position.insert(row.cell(PictureColumn::PATH), static_cast<int>(walkOrder.size()));
            walkOrder << row.cell(PictureColumn::PATH);
        }

        constexpr int REORDERED = 40;
        std::mutex mutex;
        std::condition_variable ended;
        QSet<QString> done;
        QStringList endOrder;
        std::vector<PictureRow> handedOn;
        ScanOptions options = withProbe();
        options.leastThreads = 2;
        options.probe = [&](const QString& path) {
            const int at = position.value(path, -1);
            std::unique_lock lock(mutex);
            if (at >= 0 && at < REORDERED && at % 2 == 0) {
                const QString following = walkOrder[at + 1];
                ended.wait_for(lock, std::chrono::seconds(10), [&] { return done.contains(following); });
            }
            done.insert(path);
            endOrder << path;
            ended.notify_all();
            lock.unlock();
            return m_probe(path);
        };
        // Kept to the end, and handed on as they are probed.
        for (const bool handOn : { false, true }) {
            SCOPED_TRACE(handOn ? "handed on" : "kept");
            done.clear();
            endOrder.clear();
            handedOn.clear();
            if (handOn) {
                options.rowsProbed = [&](std::span<PictureRow> rows) {
                    std::move(rows.begin(), rows.end(), std::back_inserter(handedOn));
                };
            }
            const ScanResult reordered = scanFolder(m_dir.path(), options);

            EXPECT_EQ(handOn ? handedOn : reordered.rows, single.rows);
            EXPECT_EQ(reordered.rows.empty(), handOn);
            for (int i = 0; i < REORDERED; i += 2)
                EXPECT_LT(endOrder.indexOf(walkOrder[i + 1]), endOrder.indexOf(walkOrder[i])) << i;
        }
    }

    // Every probe takes 50 ms. Once the stop is requested no worker starts another probe (at most
    // one already past its check may start), the probes under way end, and the scan returns with
    // the rows of the files probed, the first ones in walk order.
    TEST_F(FolderScan, CancelWhileEachProbeTakes50MsStartsNoMoreProbes)
    {
        makeLargeTree();
        const ScanResult full = scanFolder(m_dir.path(), withProbe(1));

        std::stop_source stop;
        std::atomic<int> started { 0 };
        std::atomic<int> startedAfterTheStop { 0 };
        std::atomic<int> ended { 0 };
        ScanOptions options = withProbe();
        options.leastThreads = 2;
        options.mostThreads = 16;
        options.stop = stop.get_token();
        options.probe = [&](const QString& path) {
            if (stop.stop_requested())
                ++startedAfterTheStop;
            if (++started == 20)
                stop.request_stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++ended;
            return m_probe(path);
        };
        // The rows kept to the end, and the rows handed on as they are probed.
        for (const bool handOn : { false, true }) {
            SCOPED_TRACE(handOn ? "handed on" : "kept");
            stop = {};
            options.stop = stop.get_token();
            started = 0;
            startedAfterTheStop = 0;
            ended = 0;
            std::vector<PictureRow> handedOn;
            if (handOn) {
                options.rowsProbed = [&](std::span<PictureRow> rows) {
                    std::move(rows.begin(), rows.end(), std::back_inserter(handedOn));
                };
            }
            ScanResult cancelled = scanFolder(m_dir.path(), options);
            if (handOn) {
                EXPECT_TRUE(cancelled.rows.empty());
                cancelled.rows = std::move(handedOn);
            }

            EXPECT_TRUE(cancelled.cancelled);
            EXPECT_EQ(ended.load(), started.load());
            EXPECT_LE(startedAfterTheStop.load(), cancelled.peakThreads - 1);
            ASSERT_EQ(cancelled.rows.size(), static_cast<std::size_t>(started.load()));
            ASSERT_LT(cancelled.rows.size(), full.rows.size());
            EXPECT_EQ(cancelled.rows,
                std::vector<PictureRow>(full.rows.begin(),
                    full.rows.begin() + static_cast<std::ptrdiff_t>(cancelled.rows.size())));
        }
    }

#ifdef Q_OS_UNIX
    // A name that is not valid UTF-8 (bytes ff fe) is listed and measured: the file is opened by
    // its own bytes, not by the text shown for it.
    TEST_F(FolderScan, ANameThatIsNotValidTextIsListedAndMeasured)
    {
        const QByteArray bmp = makeBmp({ 40, 20, 24, 0, 11811, 11811, 40 });
        const QByteArray name = QFile::encodeName(m_dir.path()) + "/\xff\xfe.bmp";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << "this file system refuses the name";
        ASSERT_EQ(::write(fd, bmp.constData(), static_cast<std::size_t>(bmp.size())), bmp.size());
        ::close(fd);

        const ScanResult result = scanFolder(m_dir.path());
        ASSERT_EQ(result.rows.size(), 1U);
        EXPECT_EQ(result.rows[0].cells().mid(1, 3), QStringList({ "40", "20", "0.34" }));
        EXPECT_EQ(result.rows[0].cell(PictureColumn::NAME), QFile::decodeName("\xff\xfe.bmp"));
        EXPECT_TRUE(result.unreadable.empty());
    }
#endif

    // A file the walk lists but the probe cannot open keeps its row (name and path) and is named,
    // as is a folder that cannot be listed; the picture beside them is measured.
    TEST_F(FolderScan, NamesTheFilesItCouldNotOpenAndTheFoldersItCouldNotList)
    {
        (void)writeFixture(m_dir.path(), "a.bmp", makeBmp({ 40, 20, 24, 0, 11811, 11811, 40 }));
        const TooLongPath tooLong(m_dir.path());
        if (tooLong.deepest().isEmpty())
            GTEST_SKIP() << "this platform gives no path length limit to test against";
        const QString file = tooLong.deepest() + QString::fromStdString(TooLongPath::fileName());
        const QString folder
            = tooLong.deepest() + QString::fromStdString(TooLongPath::folderName()) + QDir::separator();

        const ScanResult result = scanFolder(m_dir.path());

        ASSERT_EQ(result.rows.size(), 2U);
        EXPECT_EQ(result.rows[0].cell(PictureColumn::WIDTH_PX), "40");
        EXPECT_EQ(result.rows[1].cells().mid(0, PictureColumn::FOLDER),
            QStringList({ QString::fromStdString(TooLongPath::fileName()), "", "", "", "", "", "", "", "",
                file, "", "", "", "", "", "", "1", "" }));
        ASSERT_EQ(result.unreadable.size(), 2U);
        EXPECT_EQ(result.unreadable[0].path, folder);
        EXPECT_EQ(result.unreadable[1].path, file);
        EXPECT_EQ(result.unreadable[1].error, std::errc::filename_too_long);
    }

#ifdef Q_OS_UNIX
    // Files are opened relative to their folder, each folder held open only while its files are
    // probed: a tree of far more folders than the process may hold open is scanned whole, and
    // nothing is left open.
    TEST_F(FolderScan, HoldsNoMoreFoldersOpenThanItProbesAtOnce)
    {
        constexpr int FOLDERS = 600;
        for (int i = 0; i < FOLDERS; ++i) {
            const QString folder = m_dir.filePath(QStringLiteral("f%1").arg(i));
            ASSERT_TRUE(QDir().mkpath(folder));
            (void)writeFixture(folder, "a.txt", "text");
        }
        const auto openFiles
            = [] { return QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size(); };
        const qsizetype before = openFiles();
        rlimit limit {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        rlimit lowered = limit;
        lowered.rlim_cur = static_cast<rlim_t>(before + 128);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        ScanOptions options;
        options.threads = 8;
        const ScanResult result = scanFolder(m_dir.path(), options);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);

        EXPECT_EQ(result.rows.size(), static_cast<std::size_t>(FOLDERS));
        EXPECT_TRUE(result.unreadable.empty()) << result.unreadable.front().path.toStdString();
        if (QDir("/proc/self/fd").exists()) {
            EXPECT_EQ(openFiles(), before);
        }
    }
#endif

    TEST_F(FolderScan, NamesEachFilesFolderRelativeToTheFolderListed)
    {
        make({ "封面.jpg", "精修/封面.jpg", "精修/大图/封面.jpg" });
        const ScanResult result = scanFolder(m_dir.path(), withProbe());
        ASSERT_EQ(result.rows.size(), 3U);
        const QString below = QStringLiteral("精修") + QDir::separator();
        EXPECT_EQ(result.rows[0].cell(PictureColumn::FOLDER), "");
        EXPECT_EQ(result.rows[1].cell(PictureColumn::FOLDER), "精修");
        EXPECT_EQ(result.rows[2].cell(PictureColumn::FOLDER), below + "大图");
    }

    TEST_F(FolderScan, AnEmptyFolderGivesNoRows)
    {
        const ScanResult result = scanFolder(m_dir.path(), withProbe());
        // An empty result must be distinguishable from a cancelled one: both have no rows, and the
        // cancelled flag tells them apart.
        EXPECT_EQ(result.fileCount, 0);
        EXPECT_TRUE(result.rows.empty());
        EXPECT_FALSE(result.cancelled);
    }

    // With the real probe: bitmaps written with chosen sizes and densities; the expected texts
    // are worked out by hand from those values.
    TEST_F(FolderScan, MeasuresRealPicturesWithTheProbe)
    {
        (void)writeFixture(m_dir.path(), "a.bmp", makeBmp({ 40, 20, 24, 0, 11811, 11811, 40 }));
        (void)writeFixture(m_dir.path(), "b.bmp", makeBmp({ 300, 200, 24, 0, 3780, 1890, 40 }));
        (void)writeFixture(m_dir.path(), "c.bmp", makeBmp({ 16, -8, 1, 0, 0, 0, 40 }));
        (void)writeFixture(m_dir.path(), "readme.txt", "not a picture\n");
        const ScanResult result = scanFolder(m_dir.path());
        const QString folder = QDir::toNativeSeparators(m_dir.path()) + QDir::separator();
        ASSERT_EQ(result.rows.size(), 4U);
        EXPECT_EQ(result.rows[0].cells(),
            QStringList({ "a.bmp", "40", "20", "0.34", "0.17", "118", "137224", "299.9994", "299.9994",
                folder + "a.bmp", "", "", "BMP", "", "", "", "1", "", "" }));
        EXPECT_EQ(result.rows[1].cells(),
            QStringList({ "b.bmp", "300", "200", "7.94", "10.58", "38", "137224", "96.012", "48.006",
                folder + "b.bmp", "", "", "BMP", "", "", "", "1", "", "" }));
        EXPECT_EQ(result.rows[2].cells(),
            QStringList({ "c.bmp", "16", "8", "0.42", "0.21", "38", "196865", "96", "96", folder + "c.bmp",
                "", "", "无（按96）", "", "", "", "1", "", "" }));
        EXPECT_EQ(result.rows[3].cells(),
            QStringList({ "readme.txt", "", "", "", "", "", "", "", "", folder + "readme.txt", "", "", "", "",
                "", "", "1", "", "" }));
    }

} // namespace
} // namespace cmcheck::test
