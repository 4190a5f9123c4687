#include "jobprogressdialog.h"

#include "jobloadjob.h"
#include "messages.h"

namespace cmcheck {

namespace {

    // Jobs of ordinary size are read before the dialog would show.
    constexpr int SHOW_AFTER_MS = 400;
    // The bar counts in thousandths, so a job longer than an int still fits.
    constexpr int BAR_STEPS = 1000;

} // namespace

JobProgressDialog::JobProgressDialog(JobLoadJob& job, QWidget* parent)
    : QProgressDialog(Message::JOB_LOAD_READING.toString(), Message::SCAN_CANCEL.toString(), 0, 0, parent)
{
    setWindowTitle(Message::JOB_LOAD_TITLE.toString());
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(SHOW_AFTER_MS);
    setAutoReset(false);
    setAutoClose(false);
    connect(this, &QProgressDialog::canceled, &job, &JobLoadJob::cancel);
    connect(&job, &JobLoadJob::rowsRead, this, [this](qsizetype done, qsizetype total) {
        setLabelText(Message::JOB_LOAD_ROWS.toString().arg(done).arg(total));
        setMaximum(BAR_STEPS);
        setValue(total > 0 ? static_cast<int>(done * BAR_STEPS / total) : BAR_STEPS);
    });
    connect(&job, &JobLoadJob::finished, this, [this] {
        hide();
        deleteLater();
    });
}

} // namespace cmcheck
