#pragma once

#include <QImage>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace cmcheck {

class ThumbnailLoader;

// The print frame a thumbnail shows: in fractions of the picture's width and height (reaching
// outside it with 留白), and whether the picture prints whole on white.
struct TipFrame {
    QRectF frame;
    bool pad = false;
};

// The thumbnail with its print frame drawn: a crop's outside shaded, or with 留白 the white print
// around the picture, the canvas grown to hold it.
[[nodiscard]] QImage framedThumbnail(const QImage& thumbnail, const TipFrame& tip);

// Draws a list's cells as usual and gives each its tooltip: a picture's name cell shows the
// full path of its file (with thumbnails, the picture above it), any other cell whose text is
// cut shows the text whole; a note the model gives a cell (Qt::ToolTipRole) stands first.
// Every tooltip of the lists comes from toolTip().
class CellTipDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The column whose cells name a file, and the column that holds its path; -1: none.
    void setPathColumns(int nameColumn, int pathColumn);
    // Name cells show the picture's thumbnail above the path, once thumbnails has decoded it;
    // a tooltip shown before that is redrawn when it comes, as is one whose file turns out
    // retouched. nullptr: paths only.
    void setThumbnails(ThumbnailLoader* thumbnails);
    // The print frame of the picture a name cell names, drawn on its thumbnail; none: the
    // thumbnail as it is. Not set: no frame on any.
    using FrameOf = std::function<std::optional<TipFrame>(const QModelIndex& name)>;
    void setPrintFrames(FrameOf frames) { m_frames = std::move(frames); }

    // The tooltip of the cell at index, drawn at option.rect; empty: none.
    [[nodiscard]] QString toolTip(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    [[nodiscard]] bool isCut(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The path tooltip of a name cell, with what thumbnails holds of the picture above it.
    [[nodiscard]] QString pictureTip(
        const QString& name, const QString& path, const QModelIndex& index) const;
    // A thumbnail that came while the tooltip of its name cell is shown joins it.
    void showArrivedThumbnail(const QString& path);

    int m_nameColumn = -1;
    int m_pathColumn = -1;
    QPointer<ThumbnailLoader> m_thumbnails;
    FrameOf m_frames;
    // The name cell whose tooltip is shown, waiting for its thumbnail (or a newer one).
    struct Waiting {
        QString path;
        QPersistentModelIndex index;
        QPointer<QAbstractItemView> view;
        QPoint globalPos;
        QRect rect;
    };
    Waiting m_waiting;
    // The last picture tip's image, encoded once: a tooltip is shown again on every pause.
    mutable QString m_encodedPath; // with the thumbnail's cache key and the frame drawn on it

    mutable QString m_encodedImage;
};

} // namespace cmcheck
