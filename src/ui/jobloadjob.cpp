#include "jobloadjob.h"

#include <utility>

namespace cmcheck {

JobLoadJob::JobLoadJob(QObject* parent)
    : QObject(parent)
{
}

// The load emits this job's signals, so it must end before any part of the job goes.
JobLoadJob::~JobLoadJob() { m_job.stop(); }

void JobLoadJob::start(const QString& path)
{
    m_path = path;
    m_cancelled = false;
    m_job.start(
        [this, path](std::stop_token stop) {
            JobLoadOptions options { std::move(stop),
                [this](qsizetype done, qsizetype total) { emit rowsRead(done, total); } };
            return loadJob(path, options);
        },
        [this] { emit finished(); });
}

void JobLoadJob::cancel()
{
    m_cancelled = true;
    m_job.requestStop();
}

JobLoad JobLoadJob::takeResult()
{
    JobLoad loaded = m_job.takeResult();
    if (m_cancelled)
        return { std::nullopt, {}, true };
    return loaded;
}

} // namespace cmcheck
