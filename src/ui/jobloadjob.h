#pragma once

#include "backgroundjob.h"
#include "order/jobfile.h"

#include <QObject>
#include <QString>

namespace cmcheck {

// Reads a job file on a thread of its own so the window keeps answering while a large job is
// read, and reports its progress and end as signals on the window's thread.
class JobLoadJob final : public QObject {
    Q_OBJECT

public:
    explicit JobLoadJob(QObject* parent = nullptr);
    // Cancels a running load and waits for it.
    ~JobLoadJob() override;

    // Starts reading the job in path.
    void start(const QString& path);
    // Ends the load early; once asked, what it read is dropped even if it had got to the end.
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_job.isRunning(); }
    // The file being read, or read last.
    [[nodiscard]] const QString& path() const { return m_path; }
    // The job read, once finished() has been received; cancelled when cancel() came first.
    [[nodiscard]] JobLoad takeResult();

signals:
    // While the rows are taken in, now and then: rows done so far of total.
    void rowsRead(qsizetype done, qsizetype total);
    void finished();

private:
    QString m_path;
    bool m_cancelled = false;
    BackgroundJob<JobLoad> m_job;
};

} // namespace cmcheck
