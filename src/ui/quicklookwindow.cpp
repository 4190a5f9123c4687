#include "quicklookwindow.h"

#include "catalogue/picturerow.h"
#include "matching/printcrop.h"
#include "measure/numbertext.h"
#include "messages.h"
#include "preview/thumbnailloader.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <utility>

namespace cmcheck {

namespace {

    // Why a decoded image cannot be shown: Decoded when it can.
    DecodeOutcome failureOf(const QImage& image, DecodeOutcome outcome)
    {
        if (!image.isNull())
            return DecodeOutcome::Decoded;
        return outcome == DecodeOutcome::TooLarge ? DecodeOutcome::TooLarge : DecodeOutcome::Unreadable;
    }

    const QColor BACKGROUND(32, 32, 32);
    const QColor SHADE(0, 0, 0, 150);
    const QColor CROP_LINE(255, 204, 0);
    constexpr int MARGIN = 8;

    [[nodiscard]] QString titleOf(const QuickLookItem& item)
    {
        QStringList parts { item.name };
        if (!item.widthPx.isEmpty() && !item.heightPx.isEmpty())
            parts << Message::QUICK_LOOK_PIXELS.toString().arg(item.widthPx, item.heightPx);
        if (!item.widthCm.isEmpty() && !item.heightCm.isEmpty())
            parts << Message::QUICK_LOOK_CM.toString().arg(item.widthCm, item.heightCm);
        if (!item.sizeName.isEmpty())
            parts << item.sizeName;
        if (item.cropSize && item.cropSize->name != item.sizeName)
            parts << Message::QUICK_LOOK_CROP.toString().arg(item.cropSize->name);
        return parts.join(Message::QUICK_LOOK_SEPARATOR);
    }

} // namespace

QuickLookItem quickLookItem(const PictureRow& picture, const QList<SizeEntry>& sizes)
{
    return { picture.cell(PictureColumn::NAME), picture.cell(PictureColumn::PATH),
        picture.cell(PictureColumn::WIDTH_PX), picture.cell(PictureColumn::HEIGHT_PX),
        picture.cell(PictureColumn::WIDTH_CM), picture.cell(PictureColumn::HEIGHT_CM),
        picture.cell(PictureColumn::SIZE_NAME), cropSizeOf(picture, sizes) };
}

QuickLookWindow::QuickLookWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("快速预览"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Queued: the worker emits on its own thread.
    connect(&m_worker, &DecodeWorker::decoded, this,
        [this](const QString& path, QSize, const QImage& image, DecodeOutcome outcome) {
            if (!isVisible())
                return; // closed since
            if (path == m_item.path) {
                m_picture = image;
                m_preview = {};
                m_failure = failureOf(image, outcome);
                update();
                decodeAhead();
            } else if (path == m_ahead.path) {
                m_ahead.picture = image;
                m_ahead.outcome = outcome;
                m_ahead.ready = true;
            } // else a row since left
        });
    connect(
        &m_worker, &DecodeWorker::previewed, this, [this](const QString& path, QSize, const QImage& image) {
            if (isVisible() && path == m_item.path && m_picture.isNull()
                && m_failure == DecodeOutcome::Decoded) {
                m_preview = image;
                update();
            }
        });
}

void QuickLookWindow::setThumbnails(ThumbnailLoader* thumbnails) { m_thumbnails = thumbnails; }

void QuickLookWindow::open(QuickLookRows rows, int row)
{
    m_rows = std::move(rows);
    m_step = 1;
    if (!isVisible()) {
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        const QSize size = available.size() * 4 / 5;
        setGeometry(QRect(available.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    showRow(row);
    show();
    raise();
    activateWindow();
}

void QuickLookWindow::showRow(int row)
{
    m_row = row;
    m_item = m_rows.item(row);
    m_picture = {};
    m_preview = {};
    m_failure = DecodeOutcome::Decoded;
    setWindowTitle(titleOf(m_item));
    Ahead ahead = std::exchange(m_ahead, {});
    if (ahead.path == m_item.path && ahead.ready) {
        m_picture = std::move(ahead.picture);
        m_failure = failureOf(m_picture, ahead.outcome);
        decodeAhead();
        update();
        return;
    }
    if (m_thumbnails && !m_item.path.isEmpty())
        m_preview = m_thumbnails->keptThumbnail(m_item.path).value_or(QImage());
    if (ahead.path != m_item.path) {
        // A kept thumbnail is larger than a camera's EXIF one: then only the picture is decoded.
        m_worker.request(m_item.path, decodeBound(),
            m_preview.isNull() ? DecodeWorker::Preview::EmbeddedFirst : DecodeWorker::Preview::None);
    } // else its decode is under way and arrives as the current picture
    update();
}

QSize QuickLookWindow::decodeBound() const
{
    // Decoded once to fit the screen: the window may grow to it without decoding again.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown->size() * shown->devicePixelRatio();
}

void QuickLookWindow::decodeAhead()
{
    const int next = m_row + m_step;
    if (next < 0 || !m_rows.count || next >= m_rows.count())
        return;
    m_ahead = { m_rows.item(next).path, {}, false };
    if (m_ahead.path.isEmpty() || m_ahead.path == m_item.path)
        m_ahead = {};
    else
        m_worker.request(m_ahead.path, decodeBound());
}

QSizeF QuickLookWindow::pictureSize() const
{
    const double width = textToNumber(m_item.widthPx);
    const double height = textToNumber(m_item.heightPx);
    if (width > 0 && height > 0)
        return { width, height };
    return m_picture.isNull() ? m_preview.size() : m_picture.size();
}

std::optional<QRectF> QuickLookWindow::crop() const
{
    if (!m_item.cropSize)
        return std::nullopt;
    return printCrop(
        pictureSize(), { m_item.cropSize->width, m_item.cropSize->height }, PrintTurn::ToPicture);
}

void QuickLookWindow::keyPressEvent(QKeyEvent* event)
{
    const int count = m_rows.count ? m_rows.count() : 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (m_row > 0 && m_row - 1 < count) {
            m_step = -1;
            showRow(m_row - 1);
            emit rowChanged(m_row);
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (m_row + 1 < count) {
            m_step = 1;
            showRow(m_row + 1);
            emit rowChanged(m_row);
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void QuickLookWindow::hideEvent(QHideEvent* event)
{
    m_picture = {};
    m_preview = {};
    m_ahead = {};
    QWidget::hideEvent(event);
}

void QuickLookWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BACKGROUND);
    const QRect room = rect().adjusted(MARGIN, MARGIN, -MARGIN, -MARGIN);
    if (m_failure != DecodeOutcome::Decoded) {
        painter.setPen(Qt::white);
        const QStringView why
            = m_failure == DecodeOutcome::TooLarge ? Message::TOO_LARGE_TO_PREVIEW : Message::CANNOT_PREVIEW;
        painter.drawText(room, Qt::AlignCenter, m_item.name + u'\n' + why.toString());
        return;
    }
    // Until the picture is decoded, what stands in for it is drawn where it will be.
    const QImage& picture = m_picture.isNull() ? m_preview : m_picture;
    if (picture.isNull())
        return;
    // Fitted to the window, enlarged too: a small picture is looked at, not hunted for.
    const QSizeF shown = QSizeF(picture.size()).scaled(room.size(), Qt::KeepAspectRatio);
    const QRectF target(room.x() + (room.width() - shown.width()) / 2,
        room.y() + (room.height() - shown.height()) / 2, shown.width(), shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    const std::optional<QRectF> cropped = crop();
    if (!cropped)
        return;
    const QSizeF pixels = pictureSize();
    const double sx = target.width() / pixels.width();
    const double sy = target.height() / pixels.height();
    const QRectF area(target.x() + cropped->x() * sx, target.y() + cropped->y() * sy, cropped->width() * sx,
        cropped->height() * sy);
    QPainterPath outside;
    outside.addRect(target);
    outside.addRect(area);
    painter.fillPath(outside, SHADE); // odd-even fill: the print area stays clear
    painter.setPen(QPen(CROP_LINE, 2));
    painter.drawRect(area);
}

} // namespace cmcheck
