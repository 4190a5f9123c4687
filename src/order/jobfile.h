#pragma once

#include "catalogue/picturerow.h"
#include "sorting/orientationsort.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace cmcheck {

// What a saved job holds: the window's work as it stood, so that it can be finished later
// without probing a file again.
struct Job {
    QString folder; // the folder label's text
    QString fileCount; // the file count box's text
    QString total; // the total box's text
    std::vector<PictureRow>
        rows; // every cell as shown (edits included), ticks, quantities, which cells were corrected
    OrientationSort sorted;
    std::array<QString, ORIENTATIONS.size()> countCaptions; // the labels above the sorted lists
};

// The file extension of a job.
inline constexpr auto JOB_SUFFIX = "cmjob";

// Writes the job to path as versioned JSON, replacing the file only once it is complete. The
// reason it failed, or an empty text.
[[nodiscard]] QString saveJob(const Job& job, const QString& path);

// The job in a file, or the reason it is refused (unreadable, damaged, not a job, or from a
// newer version); a refused job gives nothing at all.
struct JobLoad {
    std::optional<Job> job;
    QString error;
};
[[nodiscard]] JobLoad loadJob(const QString& path);
// The same for the bytes of a job file that lies in jobFolder.
[[nodiscard]] JobLoad parseJob(const QByteArray& bytes, const QString& jobFolder);

class PictureListModel;

// Takes the job's choices onto the pictures of the same path: tick, quantity (份数) and print
// size (冲印尺寸). A picture the job does not hold is not ticked. How many pictures it held.
int applyJobChoices(PictureListModel& pictures, const Job& job);

} // namespace cmcheck
