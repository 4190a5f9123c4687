#include "bmpfixtures.h"
#include "bytebuilder.h"
#include "catalogue/folderscan.h"
#include "measure/pixelformat.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <stop_token>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Stands in for the picture probe: a file whose name starts with "pic" is a picture whose
    // size follows from its name's length, anything else fails. Records every path probed.
    class FakeProbe {
    public:
        ProbeResult operator()(const QString& path)
        {
            {
                const std::lock_guard lock(m_mutex);
                ++m_calls[path];
            }
            const QString name = QFileInfo(path).fileName();
            if (!name.startsWith("pic"))
                return {};
            const auto size = static_cast<std::int32_t>(100 * name.size());
            return { true, size, size / 2, 300, 150, PixelFormat::RGB_24BPP };
        }

        [[nodiscard]] QHash<QString, int> calls() const
        {
            const std::lock_guard lock(m_mutex);
            return m_calls;
        }

    private:
        mutable std::mutex m_mutex;
        QHash<QString, int> m_calls;
    };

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
                "", "" }));
        EXPECT_EQ(result.rows[1].cells(),
            QStringList({ "pic1.jpg", "800", "400", "6.77", "6.77", "118", "137224", "300", "150",
                folder + "pic1.jpg", "", "", "无（按96）", "", "", "" }));
        EXPECT_EQ(result.rows[2].cell(PictureColumn::NAME), "pic2.png");
        EXPECT_EQ(result.rows[3].cell(PictureColumn::PATH), folder + "pic3.tif");
    }

    TEST_F(FolderScan, ParallelScanEqualsAOneThreadScanAndOpensEachFileOnce)
    {
        makeLargeTree();
        const ScanResult single = scanFolder(m_dir.path(), withProbe(1));
        const ScanResult parallel = scanFolder(m_dir.path(), withProbe(16));
        ASSERT_EQ(single.rows.size(), 240U);
        EXPECT_EQ(parallel.rows, single.rows);
        EXPECT_EQ(parallel.fileCount, single.fileCount);

        // Each scan probed every file exactly once.
        const QHash<QString, int> calls = m_probe.calls();
        EXPECT_EQ(calls.size(), 240);
        for (auto call = calls.cbegin(); call != calls.cend(); ++call)
            EXPECT_EQ(call.value(), 2) << call.key().toStdString();
    }

    TEST_F(FolderScan, CancelWhileProbingKeepsTheFirstRowsInWalkOrder)
    {
        makeLargeTree();
        const ScanResult full = scanFolder(m_dir.path(), withProbe(1));

        std::stop_source stop;
        std::atomic<int> probed { 0 };
        ScanOptions options = withProbe(8);
        options.stop = stop.get_token();
        options.probe = [&](const QString& path) {
            if (++probed == 30)
                stop.request_stop();
            return m_probe(path);
        };
        const ScanResult cancelled = scanFolder(m_dir.path(), options);

        EXPECT_TRUE(cancelled.cancelled);
        EXPECT_EQ(cancelled.fileCount, 240);
        ASSERT_GE(cancelled.rows.size(), 30U);
        ASSERT_LT(cancelled.rows.size(), full.rows.size());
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
        options.filesProbed = [&](qsizetype probed, qsizetype total) { reports.emplace_back(probed, total); };
        (void)scanFolder(m_dir.path(), options);

        ASSERT_GE(reports.size(), 2U);
        EXPECT_EQ(reports.front(), std::make_pair(qsizetype { 0 }, qsizetype { 240 }));
        EXPECT_EQ(reports.back(), std::make_pair(qsizetype { 240 }, qsizetype { 240 }));
        for (std::size_t i = 1; i < reports.size(); ++i)
            EXPECT_LT(reports[i - 1].first, reports[i].first);
    }

    TEST_F(FolderScan, AnEmptyFolderGivesNoRows)
    {
        const ScanResult result = scanFolder(m_dir.path(), withProbe());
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
                folder + "a.bmp", "", "", "BMP", "", "", "" }));
        EXPECT_EQ(result.rows[1].cells(),
            QStringList({ "b.bmp", "300", "200", "7.94", "10.58", "38", "137224", "96.012", "48.006",
                folder + "b.bmp", "", "", "BMP", "", "", "" }));
        EXPECT_EQ(result.rows[2].cells(),
            QStringList({ "c.bmp", "16", "8", "0.42", "0.21", "38", "196865", "96", "96", folder + "c.bmp",
                "", "", "无（按96）", "", "", "" }));
        EXPECT_EQ(result.rows[3].cells(),
            QStringList({ "readme.txt", "", "", "", "", "", "", "", "", folder + "readme.txt", "", "", "", "",
                "", "" }));
    }

} // namespace
} // namespace cmcheck::test
