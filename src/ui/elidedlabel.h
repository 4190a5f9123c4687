#pragma once

#include <QLabel>

namespace cmcheck {

// A one-line label that keeps its whole text but, where the text is wider than the label,
// shows it cut in the middle ("/home/studio/…/客户 07/") so that both ends stay in view; the
// whole text is then its tooltip. Meant for paths, whose last folder matters most.
class ElidedLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    // What the label shows at its present width.
    [[nodiscard]] QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cmcheck
