#pragma once

#include "catalogue/printplacement.h"
#include "data/sizeentry.h"
#include "preview/decodeworker.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace cmcheck {

class PictureRow;
class ThumbnailLoader;

// One row of a list as the quick look shows it.
struct QuickLookItem {
    QString name;
    QString path;
    QString widthPx; // the list's cells; empty when unknown
    QString heightPx;
    QString widthCm;
    QString heightCm;
    QString sizeName; // 对应尺寸名称 as the list shows it
    std::optional<SizeEntry> cropSize; // the size whose print crop is drawn
    PrintPlacement placement {}; // where the crop lies, or the whole picture on white
};

// A picture list's row: its cells, and the crop of its matched or suggested size.
[[nodiscard]] QuickLookItem quickLookItem(const PictureRow& picture, const QList<SizeEntry>& sizes);

// The rows of the list the quick look moves through, as its view shows them.
struct QuickLookRows {
    std::function<int()> count;
    std::function<QuickLookItem(int row)> item;
};

// The quick look: one picture fitted to the window, decoded off the window's thread, with
// the print crop of its size drawn over it and the rest shaded; the title names the picture
// and its sizes. The arrow keys move to the previous or next row, Space or Escape closes.
// The operator places the print: dragging the frame moves the crop (its proportions kept, inside
// the picture), Shift with an arrow key nudges it, a double-click centres it again, and W or the
// context menu's "留白" prints the whole picture on white instead, the frame then showing the
// print around it. While a picture is decoded, the next one the way the operator is stepping
// is decoded beside it, so stepping through a shoot shows each picture at once; two pictures
// are held at most. Until a picture is decoded, the best picture at hand stands in for it, enlarged: the
// list's thumbnail when one is kept, else the small picture a camera JPEG carries in its EXIF
// block.
class QuickLookWindow final : public QWidget {
    Q_OBJECT

public:
    explicit QuickLookWindow(QWidget* parent = nullptr);

    // Shows row of rows, opening the window if it is closed.
    void open(QuickLookRows rows, int row);
    // The lists' thumbnails, shown while a picture is decoded; none by default.
    void setThumbnails(ThumbnailLoader* thumbnails);

    [[nodiscard]] int row() const { return m_row; }
    [[nodiscard]] const QuickLookItem& item() const { return m_item; }
    // The picture as decoded to fit the screen; null while it is decoded or when it cannot be.
    [[nodiscard]] const QImage& picture() const { return m_picture; }
    // What stands in for the picture while it is decoded; null once it is, or with nothing at hand.
    [[nodiscard]] const QImage& preview() const { return m_preview; }
    [[nodiscard]] bool cannotPreview() const { return m_failure != DecodeOutcome::Decoded; }
    // Why the picture cannot be shown: Unreadable or TooLarge; Decoded while it can.
    [[nodiscard]] DecodeOutcome failure() const { return m_failure; }
    // Whether the picture one step further, the way the arrows last went, is decoded already.
    [[nodiscard]] bool isNextPictureReady() const { return !m_ahead.path.isEmpty() && m_ahead.ready; }
    // The print frame drawn, in the picture's pixels as its row gives them: the crop where it
    // lies, or with 留白 the print around the whole picture; none without a size.
    [[nodiscard]] std::optional<QRectF> crop() const;
    // Where the shown picture's crop lies, as the operator last placed it.
    [[nodiscard]] PrintPlacement placement() const { return m_item.placement; }

signals:
    // The arrow keys moved to row; the list follows.
    void rowChanged(int row);
    // The operator placed the picture of path on its print anew.
    void placementChanged(const QString& path, PrintPlacement placement);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A closed quick look holds no pictures.
    void hideEvent(QHideEvent* event) override;

private:
    void showRow(int row);
    // Decodes the row one step further, the way the arrows last went, while the current shows.
    void decodeAhead();
    [[nodiscard]] QSize decodeBound() const;
    // The picture's size in pixels: the row's cells, else the decoded picture's.
    [[nodiscard]] QSizeF pictureSize() const;
    // The unmoved crop of the row's size: centred, of the size's proportions.
    [[nodiscard]] std::optional<QRectF> centredCrop() const;
    // Where the picture is drawn in the window; empty while none shows.
    [[nodiscard]] const QImage& shownPicture() const;
    [[nodiscard]] QRectF pictureArea() const;
    // Takes placement as the row's and says so.
    void place(PrintPlacement placement);
    // Moves the crop by delta picture pixels from where it lay at from.
    [[nodiscard]] PrintPlacement movedBy(PrintPlacement from, QPointF delta) const;

    QuickLookRows m_rows;
    int m_row = -1;
    QuickLookItem m_item;
    QImage m_picture;
    QImage m_preview; // shown, enlarged, while m_picture is null
    QPointer<ThumbnailLoader> m_thumbnails;
    DecodeOutcome m_failure = DecodeOutcome::Decoded; // Decoded: not failed (yet)
    int m_step = 1; // +1 or -1: the way the arrows last went
    struct Ahead {
        QString path; // empty: nothing decoded ahead
        QImage picture;
        bool ready = false; // decoded (a null picture: it cannot be previewed)
        DecodeOutcome outcome = DecodeOutcome::Decoded;
    };
    Ahead m_ahead;
    // One decodes the shown picture (m_shownWorker), the other the next one, at the same time.
    std::array<DecodeWorker, 2> m_workers;
    int m_shownWorker = 0;
    struct Drag {
        bool active = false;
        QPointF from; // where the button went down, in the window
        PrintPlacement start;
    };
    Drag m_drag;
};

} // namespace cmcheck
