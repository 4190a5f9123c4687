/*
 * Measures and draws with the same routine, layOutLines(), so textRect() matches what paintEvent()
 * puts on screen. Lines advance by the font's pixel size plus the gap, not by the font's own line
 * spacing.
 */
#include "compactlabel.h"

#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>

namespace cmcheck {

CompactLabel::CompactLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CompactLabel::setLineGap(int pixels)
{
    m_lineGap = pixels;
    update();
}

QRect CompactLabel::textRect() const
{
    const int bottom = layOutLines(nullptr);
    const QRect box = contentsRect();
    // The rectangle spans the full contents width, however short the lines are.
    return bottom > 0 ? QRect(box.left(), box.top(), box.width(), bottom) : QRect();
}

void CompactLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    (void)layOutLines(&painter);
}

int CompactLabel::layOutLines(QPainter* painter) const
{
    const QRect box = contentsRect();
    const qreal height = QFontInfo(font()).pixelSize();
    // With 12 pixel characters and a gap of 2, lines start at 0, 14 and 28. In a box 30 high the
    // third still counts and the bottom is 40, past the box; a paragraph starting at 42 is left
    // out.
    const qreal step = height + m_lineGap;
    QTextOption option;
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    qreal y = 0;
    qreal textBottom = 0;
    // An empty paragraph still makes one line.
    for (const QString& paragraph : text().split(u'\n')) {
        if (y >= box.height())
            break;
        QTextLayout layout(paragraph, font(), this);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition({ 0, y });
            // Empty lines take up their step but do not extend the measured text.
            if (line.textLength() > 0 && y < box.height())
                textBottom = y + height;
            y += step;
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, box.topLeft());
    }
    return static_cast<int>(textBottom);
}

} // namespace cmcheck
