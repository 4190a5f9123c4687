#include "copyjob.h"

namespace cmcheck {

CopyJob::CopyJob(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<CopyProgress>();
}

// The copy emits this job's signals, so it must end before any part of the job goes.
CopyJob::~CopyJob() { m_job.stop(); }

void CopyJob::start(std::vector<SortedRow> rows, const QString& folder)
{
    start([rows = std::move(rows), folder](
              const CopyOptions& options) { return copyToFolder(rows, folder, options); });
}

void CopyJob::start(Copy copy)
{
    m_job.start(
        [this, copy = std::move(copy)](std::stop_token stop) {
            CopyOptions options;
            options.stop = std::move(stop);
            options.progress = [this](const CopyProgress& progress) { emit progressed(progress); };
            return copy(options);
        },
        [this] { emit finished(); });
}

void CopyJob::cancel() { m_job.requestStop(); }

CopyReport CopyJob::takeReport() { return m_job.takeResult(); }

} // namespace cmcheck
