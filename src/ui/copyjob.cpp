#include "copyjob.h"

namespace cmcheck {

CopyJob::CopyJob(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<CopyProgress>();
}

CopyJob::~CopyJob() = default; // std::jthread asks the copy to stop and joins it

void CopyJob::start(std::vector<SortedRow> rows, const QString& folder)
{
    start([rows = std::move(rows), folder](
              const CopyOptions& options) { return copyToFolder(rows, folder, options); });
}

void CopyJob::start(Copy copy)
{
    if (m_thread.joinable())
        m_thread.join();
    m_report = {};
    m_running = true;
    m_thread = std::jthread([this, copy = std::move(copy)](std::stop_token stop) {
        CopyOptions options;
        options.stop = stop;
        options.progress = [this](const CopyProgress& progress) { emit progressed(progress); };
        m_report = copy(options);
        emit finished();
    });
}

void CopyJob::cancel() { m_thread.request_stop(); }

CopyReport CopyJob::takeReport()
{
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    return std::exchange(m_report, {});
}

} // namespace cmcheck
