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

FolderScanJob::~FolderScanJob() = default; // std::jthread asks the scan to stop and joins it

void FolderScanJob::start(const QString& folder, ScanOptions options)
{
    if (m_thread.joinable())
        m_thread.join();
    m_result = {};
    m_running = true;
    m_thread = std::jthread([this, folder, options = std::move(options)](std::stop_token stop) mutable {
        options.stop = stop;
        auto lastReport = std::chrono::steady_clock::now() - WALK_REPORT_INTERVAL;
        options.folderEntered = [this, &lastReport](qsizetype found) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastReport >= WALK_REPORT_INTERVAL) {
                lastReport = now;
                emit filesFound(found);
            }
        };
        options.filesProbed = [this](qsizetype probed, qsizetype total) { emit filesProbed(probed, total); };
        m_result = scanFolder(folder, options);
        emit finished();
    });
}

void FolderScanJob::cancel() { m_thread.request_stop(); }

ScanResult FolderScanJob::takeResult()
{
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    return std::exchange(m_result, {});
}

} // namespace cmcheck
