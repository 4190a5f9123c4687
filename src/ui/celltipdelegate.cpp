#include "celltipdelegate.h"

#include "messages.h"
#include "preview/thumbnailloader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QToolTip>

namespace cmcheck {

void CellTipDelegate::setPathColumns(int nameColumn, int pathColumn)
{
    m_nameColumn = nameColumn;
    m_pathColumn = pathColumn;
}

void CellTipDelegate::setThumbnails(ThumbnailLoader* thumbnails)
{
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
    if (index.column() == m_nameColumn && m_pathColumn >= 0) {
        const QString path = index.siblingAtColumn(m_pathColumn).data().toString();
        if (!path.isEmpty())
            return note.isEmpty() ? pictureTip(index.data().toString(), path) : note + u'\n' + path;
    }
    const QString cut = isCut(option, index) ? index.data().toString() : QString();
    return note.isEmpty() || cut.isEmpty() ? note + cut : note + u'\n' + cut;
}

QString CellTipDelegate::pictureTip(const QString& name, const QString& path) const
{
    if (!m_thumbnails)
        return path;
    const std::optional<QImage> thumbnail = m_thumbnails->thumbnail(path);
    if (!thumbnail)
        return path; // being decoded: the picture joins the tooltip when it comes
    if (thumbnail->isNull()) {
        const QStringView why
            = m_thumbnails->isTooLarge(path) ? Message::TOO_LARGE_TO_PREVIEW : Message::CANNOT_PREVIEW;
        return name + u'\n' + why.toString() + u'\n' + path;
    }
    if (m_encodedPath != path) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        thumbnail->save(&buffer, "PNG");
        m_encodedPath = path;
        m_encodedImage = QString::fromLatin1(png.toBase64());
    }
    return QStringLiteral("<img src=\"data:image/png;base64,%1\"><br>%2")
        .arg(m_encodedImage, path.toHtmlEscaped());
}

void CellTipDelegate::showArrivedThumbnail(const QString& path)
{
    if (path != m_waiting.path || !m_waiting.view || !m_waiting.index.isValid() || !QToolTip::isVisible())
        return;
    const QString tip = pictureTip(m_waiting.index.data().toString(), path);
    QToolTip::showText(m_waiting.globalPos, tip, m_waiting.view->viewport(), m_waiting.rect);
    m_waiting = {};
}

bool CellTipDelegate::isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    if (item.text.isEmpty())
        return false;
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the text inside the item's text rectangle, less a margin on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width() - 2 * margin;
    return item.fontMetrics.horizontalAdvance(item.text) > room;
}

bool CellTipDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = toolTip(option, index);
    m_waiting = {};
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    const QString path = index.column() == m_nameColumn && m_pathColumn >= 0
        ? index.siblingAtColumn(m_pathColumn).data().toString()
        : QString();
    if (m_thumbnails && tip == path)
        m_waiting = { path, index, view, event->globalPos(), option.rect };
    return true;
}

} // namespace cmcheck
