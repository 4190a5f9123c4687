/*
 * Shows one list row's picture with its print frame and lets the operator move that frame. open
 * and the arrow keys lead to showRow, which resets the state of the former row, takes over or
 * requests a decode, and has decodeAhead start the neighbouring row on the other worker. The
 * workers' answers come back through queued signals and are matched by path to the shown or the
 * next picture. Painting and dragging share pictureArea for the mapping between picture and
 * window. Finished changes to the print go through place, which emits placementChanged.
 */
#include "quicklookwindow.h"

#include "catalogue/picturerow.h"
#include "matching/printcrop.h"
#include "measure/numbertext.h"
#include "messages.h"
#include "preview/thumbnailloader.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <utility>

namespace cmcheck {

namespace {

    // Why a decoded image cannot be shown: Decoded when it can.
    DecodeOutcome failureOf(const QImage& image, DecodeOutcome outcome)
    {
        // The image decides, not the outcome: a null image reported as Decoded still counts as
        // Unreadable, so it can't pass for a picture that is merely pending.
        if (!image.isNull())
            return DecodeOutcome::Decoded;
        return outcome == DecodeOutcome::TooLarge ? DecodeOutcome::TooLarge : DecodeOutcome::Unreadable;
    }

    const QColor BACKGROUND(32, 32, 32);
    const QColor SHADE(0, 0, 0, 150);
    const QColor CROP_LINE(255, 204, 0);
    const QColor PAPER(Qt::white);
    constexpr int MARGIN = 8;
    // How far Shift and an arrow key move the crop: a twentieth of the room it has.
    constexpr float NUDGE = 0.05F;

    [[nodiscard]] QString titleOf(const QuickLookItem& item)
    {
        // Unknown measures are left out, and a pair with one half missing is dropped whole.
        QStringList parts { item.name };
        if (!item.widthPx.isEmpty() && !item.heightPx.isEmpty())
            parts << Message::QUICK_LOOK_PIXELS.toString().arg(item.widthPx, item.heightPx);
        if (!item.widthCm.isEmpty() && !item.heightCm.isEmpty())
            parts << Message::QUICK_LOOK_CM.toString().arg(item.widthCm, item.heightCm);
        if (!item.sizeName.isEmpty())
            parts << item.sizeName;
        // The crop's size is named separately just when it differs from the size the list shows,
        // so a name does not stand twice.
        if (item.cropSize && item.cropSize->name != item.sizeName)
            parts << Message::QUICK_LOOK_CROP.toString().arg(item.cropSize->name);
        if (item.cropSize && item.placement.pad)
            parts << Message::QUICK_LOOK_PAD.toString();
        return parts.join(Message::QUICK_LOOK_SEPARATOR);
    }

} // namespace

QuickLookItem quickLookItem(const PictureRow& picture, const QList<SizeEntry>& sizes)
{
    // The values follow the field order of QuickLookItem. Most are strings, so reordering the
    // struct would swap them without a compile error.
    return { picture.cell(PictureColumn::NAME), picture.cell(PictureColumn::PATH),
        picture.cell(PictureColumn::WIDTH_PX), picture.cell(PictureColumn::HEIGHT_PX),
        picture.cell(PictureColumn::WIDTH_CM), picture.cell(PictureColumn::HEIGHT_CM),
        picture.cell(PictureColumn::SIZE_NAME), cropSizeOf(picture, sizes), picture.printPlacement() };
}

QuickLookWindow::QuickLookWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("快速预览"));
    // Qt does not clear the background before a paint, so paintEvent has to fill the whole window
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* pad = new QAction(Message::QUICK_LOOK_PAD.toString(), this);
    pad->setObjectName(QStringLiteral("留白"));
    pad->setCheckable(true);
    // triggered, not toggled: showRow and place call setChecked to keep the tick in step, and that
    // must not come back here as an operator's change.
    connect(pad, &QAction::triggered, this, [this](bool checked) {
        PrintPlacement placement = m_item.placement;
        placement.pad = checked;
        place(placement);
    });
    auto* recentre = new QAction(Message::QUICK_LOOK_RECENTRE.toString(), this);
    recentre->setObjectName(QStringLiteral("裁切居中"));
    connect(recentre, &QAction::triggered, this, [this] { place({ 0.5F, 0.5F, m_item.placement.pad }); });
    addActions({ pad, recentre });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Queued: the workers emit on their own threads. Either may hold the shown picture or the
    // next one: they swap as the operator steps onto the picture decoded ahead.
    for (DecodeWorker& worker : m_workers) {
        connect(&worker, &DecodeWorker::decoded, this,
            [this](const QString& path, QSize, const QImage& image, DecodeOutcome outcome) {
                // An answer may be delivered after the window was hidden; keeping it would hold an
                // image hideEvent has just let go.
                if (!isVisible())
                    return; // closed since
                if (path == m_item.path) {
                    m_picture = image;
                    m_preview = {};
                    m_failure = failureOf(image, outcome);
                    update();
                } else if (path == m_ahead.path) {
                    m_ahead.picture = image;
                    m_ahead.outcome = outcome;
                    m_ahead.ready = true;
                } // else a row since left
            });
        connect(
            &worker, &DecodeWorker::previewed, this, [this](const QString& path, QSize, const QImage& image) {
                // A preview counts only while the picture is pending. One that comes after the
                // picture or after a failure is dropped.
                if (isVisible() && path == m_item.path && m_picture.isNull()
                    && m_failure == DecodeOutcome::Decoded) {
                    m_preview = image;
                    update();
                }
            });
    }
}

void QuickLookWindow::setThumbnails(ThumbnailLoader* thumbnails) { m_thumbnails = thumbnails; }

void QuickLookWindow::open(QuickLookRows rows, int row)
{
    m_rows = std::move(rows);
    // A freshly opened list is taken to be stepped forwards, so the row below is decoded ahead
    // first.
    m_step = 1;
    // A window that is already open keeps the place and size the operator gave it. Otherwise it
    // takes four fifths of the free screen, centred: 1920 × 1040 gives 1536 × 832.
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

// row must be one the list holds: it goes to the item callback unchecked. m_row and m_item are set
// first, because the title, the requests and decodeAhead below read them.
void QuickLookWindow::showRow(int row)
{
    m_row = row;
    m_item = m_rows.item(row);
    // A drag begun on the former row must not go on moving this row's crop.
    m_drag = {};
    if (auto* pad = findChild<QAction*>(QStringLiteral("留白")))
        pad->setChecked(m_item.placement.pad);
    m_picture = {};
    m_preview = {};
    m_failure = DecodeOutcome::Decoded;
    setWindowTitle(titleOf(m_item));
    // Taken out and left empty, so that nothing stale remains when decodeAhead finds no further
    // row and returns early.
    Ahead ahead = std::exchange(m_ahead, {});
    if (ahead.path == m_item.path) {
        // The picture decoded ahead, or being decoded: its worker now holds the shown picture.
        m_shownWorker = 1 - m_shownWorker;
        if (ahead.ready) {
            m_picture = std::move(ahead.picture);
            m_failure = failureOf(m_picture, ahead.outcome);
            decodeAhead();
            update();
            return;
        }
    }
    if (m_thumbnails && !m_item.path.isEmpty())
        m_preview = m_thumbnails->keptThumbnail(m_item.path).value_or(QImage());
    if (ahead.path != m_item.path) {
        // A kept thumbnail is larger than a camera's EXIF one: then only the picture is decoded.
        m_workers[static_cast<std::size_t>(m_shownWorker)].request(m_item.path, decodeBound(),
            m_preview.isNull() ? DecodeWorker::Preview::EmbeddedFirst : DecodeWorker::Preview::None);
    } // else its decode is under way and arrives as the current picture
    // The next picture is read meanwhile, not after: behind a share each waits on its reads.
    decodeAhead();
    update();
}

QSize QuickLookWindow::decodeBound() const
{
    // Decoded once to fit the screen: the window may grow to it without decoding again.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // In device pixels: a 1920 × 1080 screen at ratio 2 gives a bound of 3840 × 2160.
    return shown->size() * shown->devicePixelRatio();
}

void QuickLookWindow::decodeAhead()
{
    // At row 0 going up this is -1, and past the last row it equals the count: both mean there is
    // nothing to decode ahead.
    const int next = m_row + m_step;
    if (next < 0 || !m_rows.count || next >= m_rows.count())
        return;
    // The path is noted before the request, since the answer is recognised by it.
    m_ahead = { m_rows.item(next).path, {}, false };
    // A neighbour with the same path as the shown picture could not be told apart from it when its
    // answer arrives, so it is not decoded ahead.
    if (m_ahead.path.isEmpty() || m_ahead.path == m_item.path)
        m_ahead = {};
    else
        m_workers[static_cast<std::size_t>(1 - m_shownWorker)].request(m_ahead.path, decodeBound());
}

QSizeF QuickLookWindow::pictureSize() const
{
    // The row's cells come first because the decoded image is scaled to the screen, while crops
    // are reckoned in the picture's own pixels. Without them the image at hand gives the measure,
    // and before any image has come the size is empty.
    const double width = textToNumber(m_item.widthPx);
    const double height = textToNumber(m_item.heightPx);
    if (width > 0 && height > 0)
        return { width, height };
    return m_picture.isNull() ? m_preview.size() : m_picture.size();
}

std::optional<QRectF> QuickLookWindow::centredCrop() const
{
    // Serves both as the test for whether there is a crop to place and, in movedBy, as the measure
    // of the room it can move in.
    if (!m_item.cropSize)
        return std::nullopt;
    return printCrop(
        pictureSize(), { m_item.cropSize->width, m_item.cropSize->height }, PrintTurn::ToPicture);
}

std::optional<QRectF> QuickLookWindow::crop() const
{
    if (!m_item.cropSize)
        return std::nullopt;
    return placedPrintFrame(
        pictureSize(), { m_item.cropSize->width, m_item.cropSize->height }, m_item.placement);
}

// Until the picture is decoded, what stands in for it is drawn where it will be.
const QImage& QuickLookWindow::shownPicture() const { return m_picture.isNull() ? m_preview : m_picture; }

// Returns the rectangle of the picture alone, even when the white border around it takes part in
// the fitting. Painting and dragging both rely on it, so the frame stays under the pointer.
QRectF QuickLookWindow::pictureArea() const
{
    const QImage& picture = shownPicture();
    if (m_failure != DecodeOutcome::Decoded || picture.isNull())
        return {};
    const QRect room = rect().adjusted(MARGIN, MARGIN, -MARGIN, -MARGIN);
    const QSizeF image = picture.size();
    QRectF extent(QPointF(0, 0), image);
    // With 留白 the whole print is fitted to the window, its white border included.
    if (const std::optional<QRectF> frame = crop(); frame && m_item.placement.pad) {
        // The frame is in the row's pixels and the extent in the image's. For a 3000 × 2000
        // picture decoded to 1500 × 1000, a frame at y -500 of 3000 × 3000 becomes y -250 of 1500
        // × 1500.
        const QSizeF pixels = pictureSize();
        const double kx = image.width() / pixels.width();
        const double ky = image.height() / pixels.height();
        extent = extent.united(
            QRectF(frame->x() * kx, frame->y() * ky, frame->width() * kx, frame->height() * ky));
    }
    // Fitted to the window, enlarged too: a small picture is looked at, not hunted for.
    const QSizeF shown = extent.size().scaled(room.size(), Qt::KeepAspectRatio);
    const double scale = shown.width() / extent.width();
    // Centres the extent, then steps back by its own start, which is negative where the border
    // reaches past the picture. In the example above, an 800 × 600 window has a room of 784 × 584,
    // the scale is 584 / 1500, and the picture starts at x 108, y about 105.
    const QPointF origin(room.x() + (room.width() - shown.width()) / 2 - extent.x() * scale,
        room.y() + (room.height() - shown.height()) / 2 - extent.y() * scale);
    return { origin, image * scale };
}

PrintPlacement QuickLookWindow::movedBy(PrintPlacement from, QPointF delta) const
{
    const std::optional<QRectF> centred = centredCrop();
    if (!centred)
        return from;
    // A placement is a share of the room left beside the crop, 0.5 being the centre. With a
    // picture 6000 wide and a crop 5000 wide the room is 1000, so moving 250 pixels right takes x
    // from 0.5 to 0.75.
    const QSizeF picture = pictureSize();
    const double roomX = picture.width() - centred->width();
    const double roomY = picture.height() - centred->height();
    // A side the crop fills whole has no room: its position stays.
    if (roomX > 0)
        from.x += static_cast<float>(delta.x() / roomX);
    if (roomY > 0)
        from.y += static_cast<float>(delta.y() / roomY);
    return clampedPlacement(from);
}

void QuickLookWindow::place(PrintPlacement placement)
{
    placement = clampedPlacement(placement);
    if (auto* pad = findChild<QAction*>(QStringLiteral("留白")))
        pad->setChecked(placement.pad);
    // An unchanged placement ends here without a signal, such as centring a crop that is centred
    // already.
    if (placement == m_item.placement)
        return;
    m_item.placement = placement;
    setWindowTitle(titleOf(m_item));
    update();
    // Emitted last, so a slot that asks the window for its placement gets the new one.
    emit placementChanged(m_item.path, placement);
}

void QuickLookWindow::mousePressEvent(QMouseEvent* event)
{
    const QRectF area = pictureArea();
    // With 留白 there is no crop to drag, and a press beside the picture is no grab either; both go
    // on to QWidget.
    if (event->button() != Qt::LeftButton || !centredCrop() || m_item.placement.pad
        || !area.contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_drag = { true, event->position(), m_item.placement };
    event->accept();
}

void QuickLookWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF area = pictureArea();
    const QSizeF pixels = pictureSize();
    if (!m_drag.active || area.isEmpty() || pixels.isEmpty()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // The frame follows the pointer: the window's pixels back to the picture's.
    const QPointF moved = event->position() - m_drag.from;
    // Reckoned from where the drag began, not from the last move, so the clamping at an edge does
    // not add up and the frame meets the pointer again on its way back. A picture 6000 wide drawn
    // 1500 wide turns 10 window pixels into 40. Written directly, not through place, so no signal
    // goes out during the drag.
    m_item.placement = movedBy(m_drag.start,
        { moved.x() * pixels.width() / area.width(), moved.y() * pixels.height() / area.height() });
    update();
    event->accept();
}

void QuickLookWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_drag.active || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const PrintPlacement dropped = m_item.placement;
    // Put back to the start so that place sees the whole drag as one change and emits once.
    // Without this it would compare the dropped placement with itself and say nothing; a click
    // without a move stays silent.
    m_item.placement = m_drag.start;
    m_drag = {};
    place(dropped);
    event->accept();
}

void QuickLookWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !centredCrop()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_drag = {};
    // Recentres with 留白 on too: the position is reset and the white border kept.
    place({ 0.5F, 0.5F, m_item.placement.pad });
    event->accept();
}

void QuickLookWindow::keyPressEvent(QKeyEvent* event)
{
    // Asked at each key press, since the list behind the window may have grown or shrunk.
    const int count = m_rows.count ? m_rows.count() : 0;
    if (event->modifiers() == Qt::ShiftModifier && centredCrop() && !m_item.placement.pad) {
        PrintPlacement nudged = m_item.placement;
        switch (event->key()) {
        case Qt::Key_Left:
            nudged.x -= NUDGE;
            break;
        case Qt::Key_Right:
            nudged.x += NUDGE;
            break;
        case Qt::Key_Up:
            nudged.y -= NUDGE;
            break;
        case Qt::Key_Down:
            nudged.y += NUDGE;
            break;
        default:
            break;
        }
        // Other keys leave nudged as it was and go on to the switch below, so Shift and Space
        // still closes. A nudge against the edge is used up here even though place may change
        // nothing; otherwise it would step to another row.
        if (!(nudged == m_item.placement)) {
            place(nudged);
            event->accept();
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // The second test matters when the list has shrunk: from row 9 with 5 rows left, row 8
        // does not exist and the window stays put.
        if (m_row > 0 && m_row - 1 < count) {
            m_step = -1;
            showRow(m_row - 1);
            emit rowChanged(m_row);
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (m_row + 1 < count) {
            // Set before showRow, whose decodeAhead uses it to pick the next row.
            m_step = 1;
            showRow(m_row + 1);
            emit rowChanged(m_row);
        }
        break;
    case Qt::Key_W:
        if (centredCrop())
            place({ m_item.placement.x, m_item.placement.y, !m_item.placement.pad });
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
    // Clearing m_ahead as well makes the next open request its picture anew instead of waiting for
    // an answer that was dropped while hidden.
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
    const QRectF target = pictureArea();
    // Nothing to draw yet: the plain background stays until a preview or the picture arrives.
    if (target.isEmpty())
        return;
    const std::optional<QRectF> framed = crop();
    const QSizeF pixels = pictureSize();
    // From the row's pixels to the window's. The image's own size plays no part, so a preview and
    // the full picture get the same frame.
    const double sx = target.width() / pixels.width();
    const double sy = target.height() / pixels.height();
    const QRectF area = framed ? QRectF(target.x() + framed->x() * sx, target.y() + framed->y() * sy,
                            framed->width() * sx, framed->height() * sy)
                               : QRectF();
    // Painted before the picture, which would otherwise be covered by the paper.
    if (framed && m_item.placement.pad)
        painter.fillRect(area, PAPER); // the print's white border around the whole picture
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shownPicture());
    if (!framed)
        return;
    if (!m_item.placement.pad) {
        QPainterPath outside;
        outside.addRect(target);
        outside.addRect(area);
        painter.fillPath(outside, SHADE); // odd-even fill: the print area stays clear
    }
    // The line comes last, so the shade does not darken it.
    painter.setPen(QPen(CROP_LINE, 2));
    painter.drawRect(area);
}

} // namespace cmcheck
