#pragma once

#include "backgroundjob.h"
#include "sorting/copyreport.h"
#include "sorting/copytofolder.h"
#include "sorting/sortedrow.h"

#include <QObject>

#include <functional>
#include <vector>

namespace cmcheck {

// Copies a sorted list's files into a folder on a thread of its own so the window keeps
// repainting, and reports its progress and end as signals on the window's thread.
class CopyJob final : public QObject {
    Q_OBJECT

public:
    explicit CopyJob(QObject* parent = nullptr);
    // Cancels a running copy and waits for it.
    ~CopyJob() override;

    // Starts copying rows into folder, the folder as the operator chose it.
    void start(std::vector<SortedRow> rows, const QString& folder);
    // Starts a copy of another shape (into folders by size) that reports as copyToFolder does.
    using Copy = std::function<CopyReport(const CopyOptions& options)>;
    void start(Copy copy);
    // Ends the copy within the files in flight, which are left out.
    void cancel();
    [[nodiscard]] bool isRunning() const { return m_job.isRunning(); }
    // What the copy came to, once finished() has been received.
    [[nodiscard]] CopyReport takeReport();

signals:
    void progressed(const cmcheck::CopyProgress& progress);
    void finished();

private:
    BackgroundJob<CopyReport> m_job;
};

} // namespace cmcheck
