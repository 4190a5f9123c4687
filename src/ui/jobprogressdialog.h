#pragma once

#include <QProgressDialog>

namespace cmcheck {

class JobLoadJob;

// Shows a job being opened, with a cancel button, and closes and deletes itself when the load
// ends.
class JobProgressDialog final : public QProgressDialog {
    Q_OBJECT

public:
    JobProgressDialog(JobLoadJob& job, QWidget* parent);
};

} // namespace cmcheck
