#pragma once

#include <QProgressDialog>

namespace cmcheck {

class CopyJob;

// Shows a running copy's progress with a cancel button, and closes and deletes itself when the
// copy ends.
class CopyProgressDialog final : public QProgressDialog {
    Q_OBJECT

public:
    CopyProgressDialog(CopyJob& job, QWidget* parent);
};

} // namespace cmcheck
