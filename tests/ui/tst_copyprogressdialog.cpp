#include "eventually.h"
#include "ui/copyjob.h"
#include "ui/copyprogressdialog.h"
#include "windowtesting.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // What the dialog showed after each progress report of a copy.
    struct Shown {
        std::vector<int> values;
        QStringList labels;
    };

    // Runs copy through a job with the dialog over it until the copy ends.
    Shown showCopy(const CopyJob::Copy& copy)
    {
        (void)testApplication();
        CopyJob job;
        QPointer<CopyProgressDialog> dialog = new CopyProgressDialog(job, nullptr);
        Shown shown;
        QObject receiver;
        // Connected after the dialog's own: each report reaches the dialog first.
        QObject::connect(&job, &CopyJob::progressed, &receiver, [&] {
            if (dialog) {
                shown.values.push_back(dialog->value());
                shown.labels << dialog->labelText();
            }
        });
        std::atomic<bool> finished = false;
        QObject::connect(&job, &CopyJob::finished, &receiver, [&] { finished = true; });
        job.start(copy);
        EXPECT_EVENTUALLY_EQ(finished.load(), true);
        EXPECT_EVENTUALLY_EQ(dialog.isNull(), true);
        return shown;
    }

    // Two files in flight count their written parts; a file written again (its name was taken
    // meanwhile) does not move the bar back.
    TEST(CopyProgressDialog, countsThePartWrittenOfEachFileInFlightAndNeverMovesBack)
    {
        const Shown shown = showCopy([](const CopyOptions& options) {
            options.progress({ 0, 4, 3, 4, 2, 1.5 });
            options.progress({ 1, 4, 1, 4, 1, 0.25 });
            options.progress({ 4, 4, 0, 0, 0, 0 });
            return CopyReport { 4 };
        });
        EXPECT_EQ(shown.values, std::vector<int>({ 375, 375, 1000 }));
        EXPECT_EQ(shown.labels, QStringList({ "正在转存：0 / 4", "正在转存：1 / 4", "正在转存：4 / 4" }));
    }

    // A real copy of files larger than one chunk, several in flight: the bar only goes forward
    // and the label counts every file in turn.
    TEST(CopyProgressDialog, followsACopyWithSeveralFilesInFlightToItsEnd)
    {
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkpath("dst"));
        std::vector<SortedRow> rows;
        for (int i = 0; i < 6; ++i) {
            const QString path = folder.filePath(QStringLiteral("%1.tif").arg(i));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(QByteArray((i + 1) << 19, 'x')), (i + 1) << 19);
            rows.push_back({ QStringLiteral("%1.tif").arg(i), path });
        }
        const QString destination = folder.filePath("dst");
        const Shown shown
            = showCopy([&](const CopyOptions& options) { return copyToFolder(rows, destination, options); });

        ASSERT_FALSE(shown.values.empty());
        EXPECT_TRUE(std::is_sorted(shown.values.cbegin(), shown.values.cend()));
        EXPECT_EQ(shown.values.back(), 1000);
        QStringList counts = shown.labels;
        counts.removeDuplicates();
        EXPECT_EQ(counts,
            QStringList({ "正在转存：0 / 6", "正在转存：1 / 6", "正在转存：2 / 6", "正在转存：3 / 6",
                "正在转存：4 / 6", "正在转存：5 / 6", "正在转存：6 / 6" }));
        EXPECT_EQ(QDir(destination).entryList(QDir::Files).size(), 6);
    }

} // namespace
} // namespace cmcheck::test
