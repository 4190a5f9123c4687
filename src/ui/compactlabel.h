#pragma once

#include <QLabel>

namespace cmcheck {

// A text label whose lines lie one character height apart, as with the layout's "宋体". The
// CJK fonts that stand in for it space their lines wider, which would push the later lines of
// a small label out of its box. Lines break at '\n' and, with word wrap, at the label's width.
// The text starts at the top of the contents rectangle, so a top margin moves it down inside
// the label without moving the label.
class CompactLabel : public QLabel {
    Q_OBJECT

public:
    explicit CompactLabel(const QString& text, QWidget* parent = nullptr);

    // Pixels left empty between two lines; 0 by default.
    void setLineGap(int pixels);
    // Where the lines that hold text are drawn, in the label's coordinates; empty without any.
    [[nodiscard]] QRect textRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out line by line, as far as the label's height allows, and hands each
    // line to draw (null: only measures). Gives the bottom of the last line that holds text.
    int layOutLines(QPainter* painter) const;

    int m_lineGap = 0;
};

} // namespace cmcheck
