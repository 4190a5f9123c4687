#pragma once

#include <QProgressDialog>
#include <QString>

namespace cmcheck {

class CopyJob;

// Shows a running copy's progress with a cancel button, and closes and deletes itself when the
// copy ends.
// What the dialog says: its title, and its line with %1 files done of %2.
struct CopyProgressTexts {
    QString title;
    QString progress;
};

// The copy's own texts ("正在转存图片").
[[nodiscard]] CopyProgressTexts copyProgressTexts();

class CopyProgressDialog final : public QProgressDialog {
    Q_OBJECT

public:
    CopyProgressDialog(CopyJob& job, QWidget* parent, CopyProgressTexts texts = copyProgressTexts());
};

} // namespace cmcheck
