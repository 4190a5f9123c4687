#pragma once

#include "data/sizeentry.h"
#include "preview/decodeworker.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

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
// Once a picture shows, the next one the way the operator is stepping is decoded ahead, so
// stepping through a shoot shows each picture at once; two pictures are held at most. Until a
// picture is decoded, the best picture at hand stands in for it, enlarged: the list's thumbnail
// when one is kept, else the small picture a camera JPEG carries in its EXIF block.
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
    // The print crop drawn, in the picture's pixels as its row gives them; none without a size.
    [[nodiscard]] std::optional<QRectF> crop() const;

signals:
    // The arrow keys moved to row; the list follows.
    void rowChanged(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A closed quick look holds no pictures.
    void hideEvent(QHideEvent* event) override;

private:
    void showRow(int row);
    // Decodes the row one step further, the way the arrows last went, while the current shows.
    void decodeAhead();
    [[nodiscard]] QSize decodeBound() const;
    // The picture's size in pixels: the row's cells, else the decoded picture's.
    [[nodiscard]] QSizeF pictureSize() const;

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
    DecodeWorker m_worker;
};

} // namespace cmcheck
