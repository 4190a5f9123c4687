#pragma once

#include <QLabel>

namespace cmcheck {

// A text label whose lines lie one character height apart, as with the layout's "宋体". The
// CJK fonts that stand in for it space their lines wider, which would push the later lines of
// a small label out of its box. Lines break at '\n' and, with word wrap, at the label's width.
class CompactLabel : public QLabel {
    Q_OBJECT

public:
    explicit CompactLabel(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace cmcheck
