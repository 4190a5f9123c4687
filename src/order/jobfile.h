#pragma once

#include "catalogue/picturerow.h"
#include "sorting/orientationsort.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace cmcheck {

// What a saved job holds: the window's work as it stood, so that it can be finished later
// without probing a file again.
struct Job {
    QString folder; // the folder label's text
    QString fileCount; // the file count box's text
    QString total; // the total box's text
    std::vector<PictureRow> rows; // every cell as shown (edits included), ticks, quantities, which cells were
                                  // corrected, print placements
    OrientationSort sorted;
    std::array<QString, ORIENTATIONS.size()> countCaptions; // the labels above the sorted lists
};

// The file extension of a job.
inline constexpr auto JOB_SUFFIX = "cmjob";

// Writes the job to path as versioned JSON, replacing the file only once it is complete. The
// reason it failed, or an empty text.
[[nodiscard]] QString saveJob(const Job& job, const QString& path);

// The job in a file, or the reason it is refused (unreadable, damaged, not a job, or from a
// newer version); a refused or cancelled job gives nothing at all.
struct JobLoad {
    std::optional<Job> job;
    QString error;
    bool cancelled = false; // stopped before the end: no job, no error
};

// How a long load reports and ends early: rowsRead(done, total) now and then while the rows are
// taken in, and stop polled between the steps and between rows.
struct JobLoadOptions {
    std::stop_token stop;
    std::function<void(qsizetype done, qsizetype total)> rowsRead;
};

[[nodiscard]] JobLoad loadJob(const QString& path, const JobLoadOptions& options = {});
// The same for the bytes of a job file that lies in jobFolder. Each row is parsed on its own,
// so that a large job is never held as one JSON document beside its bytes.
[[nodiscard]] JobLoad parseJob(
    QByteArray bytes, const QString& jobFolder, const JobLoadOptions& options = {});

class PictureListModel;

// Takes the job's choices onto the pictures of the same path: tick, quantity (份数), print
// size (冲印尺寸) and print placement. A picture the job does not hold is not ticked. How many pictures it
// held.
int applyJobChoices(PictureListModel& pictures, const Job& job);

} // namespace cmcheck
