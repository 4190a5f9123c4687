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

void CompactLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    const qreal step = QFontInfo(font()).pixelSize();
    QTextOption option;
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    qreal y = 0;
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
            y += step;
        }
        layout.endLayout();
        layout.draw(&painter, box.topLeft());
    }
}

} // namespace cmcheck
