#include "copyprogressdialog.h"

#include "copyjob.h"
#include "sorting/sortingmessages.h"

#include <algorithm>

namespace cmcheck {

namespace {

    // Short copies end before the dialog would show.
    constexpr int SHOW_AFTER_MS = 400;
    // The bar counts in thousandths, so a list longer than an int still fits.
    constexpr int BAR_STEPS = 1000;

    // Files done, and the part written of each file in flight, as a share of the whole.
    int barValue(const CopyProgress& progress)
    {
        if (progress.total <= 0)
            return BAR_STEPS;
        const double files = static_cast<double>(progress.done) + progress.inFlightWritten;
        return std::clamp(
            static_cast<int>(files * BAR_STEPS / static_cast<double>(progress.total)), 0, BAR_STEPS);
    }

} // namespace

CopyProgressTexts copyProgressTexts()
{
    return { SortingMessage::COPY_TITLE, SortingMessage::COPY_PROGRESS };
}

CopyProgressDialog::CopyProgressDialog(CopyJob& job, QWidget* parent, CopyProgressTexts texts)
    : QProgressDialog(texts.progress.arg(0).arg(0), SortingMessage::COPY_CANCEL, 0, BAR_STEPS, parent)
{
    setWindowTitle(texts.title);
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(SHOW_AFTER_MS);
    setAutoReset(false);
    setAutoClose(false);
    connect(this, &QProgressDialog::canceled, &job, &CopyJob::cancel);
    connect(&job, &CopyJob::progressed, this,
        [this, line = std::move(texts.progress)](const CopyProgress& progress) {
            setLabelText(line.arg(progress.done).arg(progress.total));
            // A file that has to be written again (its name was taken meanwhile) never moves it back.
            setValue(std::max(value(), barValue(progress)));
        });
    connect(&job, &CopyJob::finished, this, [this] {
        hide();
        deleteLater();
    });
}

} // namespace cmcheck
