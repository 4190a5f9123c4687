#include "bytebuilder.h"
#include "eventually.h"
#include "ui/folderscanjob.h"
#include "windowtesting.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Four files that a stand-in probe measures; what arrives from the job, on the thread
    // the signals were received on.
    class ScanJob : public testing::Test {
    protected:
        ScanJob()
        {
            (void)testApplication();
            for (const char* name : { "a.jpg", "b.jpg", "c.jpg", "d.jpg" })
                (void)writeFixture(folder.path(), name, "x");
            QObject::connect(
                &job, &FolderScanJob::filesProbed, &receiver, [this](qsizetype, qsizetype total) {
                    totals << total;
                    onWindowThread
                        = onWindowThread && QThread::currentThread() == QApplication::instance()->thread();
                });
            QObject::connect(&job, &FolderScanJob::finished, &receiver, [this] { finished = true; });
        }

        QTemporaryDir folder;
        FolderScanJob job;
        QObject receiver;
        QList<qsizetype> totals;
        bool onWindowThread = true;
        bool finished = false;
    };

    TEST_F(ScanJob, reportsProgressAndEndsWithEveryRowOnTheWindowsThread)
    {
        ScanOptions options;
        options.probe = [](const QString&) { return ProbeResult {}; };
        job.start(folder.path(), options);

        EXPECT_TRUE(job.isRunning());
        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(finished, 10000);
        ASSERT_FALSE(totals.isEmpty());
        EXPECT_EQ(totals.first(), 4);
        EXPECT_TRUE(onWindowThread);
        const ScanResult result = job.takeResult();
        EXPECT_FALSE(job.isRunning());
        EXPECT_FALSE(result.cancelled);
        ASSERT_EQ(result.rows.size(), 4U);
        EXPECT_EQ(result.rows[3].cell(PictureColumn::NAME), "d.jpg");
    }

    // The probe of the second file waits until the job is cancelled; the rows then are those
    // of the files taken before, in walk order.
    TEST_F(ScanJob, cancelKeepsTheRowsProbedSoFar)
    {
        std::atomic<bool> cancelled = false;
        std::atomic<int> calls = 0;
        ScanOptions options;
        options.threads = 1;
        options.probe = [&](const QString&) {
            if (++calls == 2) {
                while (!cancelled)
                    std::this_thread::yield();
            }
            return ProbeResult {};
        };
        job.start(folder.path(), options);
        EXPECT_EVENTUALLY_EQ(calls.load(), 2);

        job.cancel();
        cancelled = true;

        EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(finished, 10000);
        const ScanResult result = job.takeResult();
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(result.fileCount, 4);
        ASSERT_EQ(result.rows.size(), 2U);
        EXPECT_EQ(result.rows[1].cell(PictureColumn::NAME), "b.jpg");
    }

    // The window may go (and its jobs with it) while a scan runs. The probe holds the scan
    // until the job is being destroyed; the job must stop the scan and wait for it before any
    // of its parts goes, so nothing is probed afterwards and nothing is left behind (the
    // sanitizer build reports a result written into a destroyed member, or never freed).
    TEST(ScanJobDestroyed, whileScanningStopsTheScanAndWaitsForIt)
    {
        (void)testApplication();
        QTemporaryDir many;
        for (int i = 0; i < 20; ++i)
            (void)writeFixture(many.path(), QStringLiteral("%1.jpg").arg(i), "x");
        std::atomic<bool> destroying = false;
        std::atomic<int> calls = 0;
        ScanOptions options;
        options.threads = 1;
        options.probe = [&](const QString&) {
            ++calls;
            while (!destroying)
                std::this_thread::yield();
            return ProbeResult {};
        };
        auto job = std::make_unique<FolderScanJob>();
        job->start(many.path(), options);
        EXPECT_EVENTUALLY_EQ(calls.load(), 1);

        destroying = true;
        job.reset();

        const int probedBeforeTheEnd = calls;
        QApplication::processEvents();
        EXPECT_EQ(calls.load(), probedBeforeTheEnd);
    }

} // namespace
} // namespace cmcheck::test
