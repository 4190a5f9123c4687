#pragma once

#include "compactlabel.h"

namespace cmcheck {

// A link control: its caption in the link colour, blue unless set otherwise, under a hand.
// A left click, or Space or Return while it has the focus, activates it.
class LinkLabel final : public CompactLabel {
    Q_OBJECT

public:
    explicit LinkLabel(const QString& caption, QWidget* parent = nullptr);

signals:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace cmcheck
