/*
 * Chooses the tooltip for a list cell and, for pictures, builds it as HTML with the thumbnail
 * embedded as a PNG. helpEvent() asks toolTip() for the text and shows it, then notes the cell in
 * m_waiting if a thumbnail may still come. When the loader reports that path,
 * showArrivedThumbnail() builds the tip again and shows it in the same place. A one-entry cache of
 * the encoded image serves both routes.
 */
#include "celltipdelegate.h"

#include "messages.h"
#include "preview/thumbnailloader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace cmcheck {

// A crop of (0.1, 0, 0.8, 1) on a 200 × 100 thumbnail gives a frame from x 20, 160 wide, with 20
// pixels shaded on either side. A padded frame of (-0.25, 0, 1.5, 1) starts at x -50 and is 300
// wide, so the canvas grows to 300 × 100.
QImage framedThumbnail(const QImage& thumbnail, const TipFrame& tip)
{
    const double width = thumbnail.width();
    const double height = thumbnail.height();
    const QRectF frame(tip.frame.x() * width, tip.frame.y() * height, tip.frame.width() * width,
        tip.frame.height() * height);
    // toAlignedRect() rounds outwards, so a frame with fractional edges still fits on the canvas.
    const QRect canvas = tip.pad ? frame.toAlignedRect().united(thumbnail.rect()) : thumbnail.rect();
    QImage framed(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    // Moves the origin so that the code below can draw in thumbnail coordinates even where the
    // canvas starts at a negative x or y.
    painter.translate(-canvas.topLeft());
    if (tip.pad)
        painter.fillRect(frame, Qt::white);
    painter.drawImage(QPointF(0, 0), thumbnail);
    if (!tip.pad) {
        QPainterPath outside;
        outside.addRect(thumbnail.rect());
        outside.addRect(frame);
        painter.fillPath(outside, QColor(0, 0, 0, 150)); // odd-even fill: the print stays clear
    }
    painter.setPen(QPen(QColor(255, 204, 0), 1));
    // Half a pixel inwards on each side keeps the one-pixel line inside the frame; on the bare
    // edge, its right and bottom lines would fall off the canvas.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    return framed;
}

void CellTipDelegate::setPathColumns(int nameColumn, int pathColumn)
{
    m_nameColumn = nameColumn;
    m_pathColumn = pathColumn;
}

void CellTipDelegate::setThumbnails(ThumbnailLoader* thumbnails)
{
    // Without this a replaced loader that lives on would keep reporting its pictures here.
    if (m_thumbnails)
        disconnect(m_thumbnails, nullptr, this, nullptr);
    m_thumbnails = thumbnails;
    if (m_thumbnails)
        connect(m_thumbnails, &ThumbnailLoader::ready, this, &CellTipDelegate::showArrivedThumbnail);
}

QString CellTipDelegate::toolTip(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    // What the model says of the row (a file that is not a picture) comes first.
    const QString note = index.data(Qt::ToolTipRole).toString();
    // A name cell with a path returns that path even when its text is not cut. With a note it gets
    // plain text and no picture; with an empty path it is treated like any other cell.
    if (index.column() == m_nameColumn && m_pathColumn >= 0) {
        const QString path = index.siblingAtColumn(m_pathColumn).data().toString();
        if (!path.isEmpty())
            return note.isEmpty() ? pictureTip(index.data().toString(), path, index) : note + u'\n' + path;
    }
    const QString cut = isCut(option, index) ? index.data().toString() : QString();
    return note.isEmpty() || cut.isEmpty() ? note + cut : note + u'\n' + cut;
}

QString CellTipDelegate::pictureTip(const QString& name, const QString& path, const QModelIndex& index) const
{
    if (!m_thumbnails)
        return path;
    // Three outcomes: no value while the picture is pending, a null image when it cannot be shown,
    // otherwise the thumbnail.
    const std::optional<QImage> thumbnail = m_thumbnails->thumbnail(path);
    if (!thumbnail)
        return path; // being decoded: the picture joins the tooltip when it comes
    if (thumbnail->isNull()) {
        const QStringView why
            = m_thumbnails->isTooLarge(path) ? Message::TOO_LARGE_TO_PREVIEW : Message::CANNOT_PREVIEW;
        return name + u'\n' + why.toString() + u'\n' + path;
    }
    const std::optional<TipFrame> frame = m_frames ? m_frames(index) : std::nullopt;
    // The thumbnail and frame are part of what was encoded: a picture decoded again (its file
    // retouched) or a crop moved since is drawn anew.
    QString encoded = path + u'|' + QString::number(thumbnail->cacheKey());
    if (frame) {
        encoded += QStringLiteral("|%1,%2,%3,%4,%5")
                       .arg(frame->frame.x())
                       .arg(frame->frame.y())
                       .arg(frame->frame.width())
                       .arg(frame->frame.height())
                       .arg(frame->pad);
    }
    // Only the last picture is kept, so hovering over another one replaces it. The key and the
    // image must change together.
    if (m_encodedPath != encoded) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        (frame ? framedThumbnail(*thumbnail, *frame) : *thumbnail).save(&buffer, "PNG");
        m_encodedPath = encoded;
        m_encodedImage = QString::fromLatin1(png.toBase64());
    }
    // Both values go into one arg() call, so a path that itself contains %1 is not taken for a
    // placeholder. Only this branch is HTML, hence the escaping here and not in the plain returns.
    return QStringLiteral("<img src=\"data:image/png;base64,%1\"><br>%2")
        .arg(m_encodedImage, path.toHtmlEscaped());
}

void CellTipDelegate::showArrivedThumbnail(const QString& path)
{
    // The loader reports every picture it finishes, so other paths are dropped, as is a cell whose
    // row or view has gone or whose tooltip has closed.
    if (path != m_waiting.path || !m_waiting.view || !m_waiting.index.isValid() || !QToolTip::isVisible())
        return;
    const QString tip = pictureTip(m_waiting.index.data().toString(), path, m_waiting.index);
    QToolTip::showText(m_waiting.globalPos, tip, m_waiting.view->viewport(), m_waiting.rect);
    // One redraw per tooltip: later reports for the same path are ignored until helpEvent() notes
    // a cell again.
    m_waiting = {};
}

bool CellTipDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    // Fills in the cell's own text and font, which the width measured below depends on.
    initStyleOption(&item, index);
    if (item.text.isEmpty())
        return false;
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the text inside the item's text rectangle, less a margin on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With a text rectangle of 100 and a margin of 3, the room is 94: a text 94 wide fits, one of
    // 95 counts as cut.
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width() - 2 * margin;
    return item.fontMetrics.horizontalAdvance(item.text) > room;
}

bool CellTipDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = toolTip(option, index);
    // Forgets the previous cell first, so that its late thumbnail cannot replace the tooltip shown
    // now.
    m_waiting = {};
    if (tip.isEmpty()) {
        // Takes down the tooltip of the cell the pointer came from, which could otherwise stay up
        // over this one.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    // The path stays empty outside the name column, so those cells never wait for a picture.
    const QString path = index.column() == m_nameColumn && m_pathColumn >= 0
        ? index.siblingAtColumn(m_pathColumn).data().toString()
        : QString();
    // A picture's tooltip waits for its thumbnail, or for the one decoded again when the kept
    // one turns out older than its file.
    if (m_thumbnails && !path.isEmpty() && index.data(Qt::ToolTipRole).toString().isEmpty())
        m_waiting = { path, index, view, event->globalPos(), option.rect };
    return true;
}

} // namespace cmcheck
