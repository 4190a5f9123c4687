/*
 * Makes a label act as a link: the constructor sets its look and focus policy, and the two
 * handlers turn a left click or a key into activated(), passing other events to the base class.
 */
#include "linklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace cmcheck {

LinkLabel::LinkLabel(const QString& caption, QWidget* parent)
    : CompactLabel(caption, parent)
{
    setWordWrap(true);
    setCursor(Qt::PointingHandCursor);
    // Lets Tab or a click give the label the focus, without which keyPressEvent() gets no keys.
    setFocusPolicy(Qt::StrongFocus);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(blue);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // As a button: the press and the release both on the link.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit activated();
        return;
    }
    CompactLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit activated();
        return;
    }
    CompactLabel::keyPressEvent(event);
}

} // namespace cmcheck
