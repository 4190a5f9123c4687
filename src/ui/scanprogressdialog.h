#pragma once

#include <QProgressDialog>

namespace cmcheck {

class FolderScanJob;

// Shows a running folder scan's progress with a cancel button, and closes and deletes itself
// when the scan ends.
class ScanProgressDialog final : public QProgressDialog {
    Q_OBJECT

public:
    ScanProgressDialog(FolderScanJob& job, QWidget* parent);
};

} // namespace cmcheck
