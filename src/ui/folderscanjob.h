#pragma once

#include "backgroundjob.h"
#include "catalogue/folderscan.h"

#include <QObject>

#include <functional>
#include <vector>

namespace cmcheck {

// Runs the folder scan on a thread of its own so the window keeps repainting, and reports
// its progress and end as signals on the window's thread.
class FolderScanJob final : public QObject {
    Q_OBJECT

public:
    explicit FolderScanJob(QObject* parent = nullptr);
    // Cancels a running scan and waits for it.
    ~FolderScanJob() override;

    // What the job does to the rows on its own thread once the scan is over, so that the window
    // takes them as they will stay (their readiness cells, say).
    using PrepareRows = std::function<void(std::vector<PictureRow>& rows)>;

    // Starts scanning folder; the job sets the options' callbacks and stop token itself.
    void start(const QString& folder, ScanOptions options = {}, PrepareRows prepare = {});
    // Ends the scan early: the walk at the next folder, or the probing after the files taken.
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_job.isRunning(); }
    // The scan's rows, once finished() has been received.
    [[nodiscard]] ScanResult takeResult();

signals:
    // During the walk, now and then: files found so far.
    void filesFound(qsizetype found);
    // While probing, now and then: files measured so far of total.
    void filesProbed(qsizetype probed, qsizetype total);
    void finished();

private:
    BackgroundJob<ScanResult> m_job;
};

} // namespace cmcheck
