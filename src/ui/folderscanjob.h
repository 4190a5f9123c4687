#pragma once

#include "catalogue/folderscan.h"

#include <QObject>

#include <thread>

namespace cmcheck {

// Runs the folder scan on a thread of its own so the window keeps repainting, and reports
// its progress and end as signals on the window's thread.
class FolderScanJob final : public QObject {
    Q_OBJECT

public:
    explicit FolderScanJob(QObject* parent = nullptr);
    // Cancels a running scan and waits for it.
    ~FolderScanJob() override;

    // Starts scanning folder; the job sets the options' callbacks and stop token itself.
    void start(const QString& folder, ScanOptions options = {});
    // Ends the scan early: the walk at the next folder, or the probing after the files taken.
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_running; }
    // The scan's rows, once finished() has been received.
    [[nodiscard]] ScanResult takeResult();

signals:
    // During the walk, now and then: files found so far.
    void filesFound(qsizetype found);
    // While probing, now and then: files measured so far of total.
    void filesProbed(qsizetype probed, qsizetype total);
    void finished();

private:
    std::jthread m_thread;
    ScanResult m_result;
    bool m_running = false;
};

} // namespace cmcheck
