#include "scanprogressdialog.h"

#include "folderscanjob.h"
#include "messages.h"

namespace cmcheck {

namespace {

    // Short scans end before the dialog would show.
    constexpr int SHOW_AFTER_MS = 400;

} // namespace

ScanProgressDialog::ScanProgressDialog(FolderScanJob& job, QWidget* parent)
    : QProgressDialog(Message::SCAN_WALKING.toString().arg(0), Message::SCAN_CANCEL.toString(), 0, 0, parent)
{
    setWindowTitle(Message::SCAN_TITLE.toString());
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(SHOW_AFTER_MS);
    setAutoReset(false);
    setAutoClose(false);
    connect(this, &QProgressDialog::canceled, &job, &FolderScanJob::cancel);
    connect(&job, &FolderScanJob::filesFound, this,
        [this](qsizetype found) { setLabelText(Message::SCAN_WALKING.toString().arg(found)); });
    connect(&job, &FolderScanJob::filesProbed, this, [this](qsizetype probed, qsizetype total) {
        setLabelText(Message::SCAN_PROBING.toString().arg(probed).arg(total));
        // In thousandths, so a list longer than an int still fits the bar.
        setMaximum(1000);
        setValue(total > 0 ? static_cast<int>(probed * 1000 / total) : 1000);
    });
    connect(&job, &FolderScanJob::finished, this, [this] {
        hide();
        deleteLater();
    });
}

} // namespace cmcheck
