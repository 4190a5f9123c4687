#include "folderscanjob.h"

#include <chrono>

namespace cmcheck {

namespace {

    // The walk enters folders far faster than anyone reads; one report in this time is enough.
    constexpr std::chrono::milliseconds WALK_REPORT_INTERVAL { 50 };

} // namespace

FolderScanJob::FolderScanJob(QObject* parent)
    : QObject(parent)
{
}

// The scan emits this job's signals, so it must end before any part of the job goes.
FolderScanJob::~FolderScanJob() { m_job.stop(); }

void FolderScanJob::start(const QString& folder, ScanOptions options, PrepareRows prepare)
{
    m_job.start(
        [this, folder, options = std::move(options), prepare = std::move(prepare)](
            std::stop_token stop) mutable {
            options.stop = std::move(stop);
            auto lastReport = std::chrono::steady_clock::now() - WALK_REPORT_INTERVAL;
            options.folderEntered = [this, &lastReport](qsizetype found) {
                const auto now = std::chrono::steady_clock::now();
                if (now - lastReport >= WALK_REPORT_INTERVAL) {
                    lastReport = now;
                    emit filesFound(found);
                }
            };
            options.filesProbed
                = [this](qsizetype probed, qsizetype total) { emit filesProbed(probed, total); };
            ScanResult result = scanFolder(folder, options);
            if (prepare)
                prepare(result.rows);
            return result;
        },
        [this] { emit finished(); });
}

void FolderScanJob::cancel() { m_job.requestStop(); }

ScanResult FolderScanJob::takeResult() { return m_job.takeResult(); }

} // namespace cmcheck
