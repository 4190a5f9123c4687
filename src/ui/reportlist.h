#pragma once

#include "celltipdelegate.h"

#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <vector>

namespace cmcheck {

class CellTipDelegate;
class ThumbnailLoader;

// A report list: a header bar of captions, one row of text cells per record, whole rows
// selected, no row numbers. Its column widths are part of the layout and survive a change of
// model; a width of 0 hides the column while its cells keep their texts.
class ReportList final : public QTableView {
    Q_OBJECT

public:
    explicit ReportList(QWidget* parent = nullptr);

    void setColumnWidths(std::vector<int> widths);
    // The column that takes the width the list gains beyond its width now, as the window grows.
    void setGrowingColumn(int column);
    // The column whose cells name a file and the column that holds its path: a name cell's
    // tooltip is the path.
    void setPathColumns(int nameColumn, int pathColumn);
    // A name cell's tooltip shows the picture's thumbnail above the path; the thumbnails of the
    // rows in view are loaded while the list shows, then those of the next screen the way it
    // last scrolled, so that resting on a name shows its picture at once.
    void setThumbnails(ThumbnailLoader* thumbnails);
    // Whether the thumbnails of the rows in view are loaded ahead (the default); false: only
    // when a tooltip asks.
    void setLoadsRowsInView(bool loads);
    // The print frame each name cell's thumbnail shows (CellTipDelegate::setPrintFrames).
    void setPrintFrames(CellTipDelegate::FrameOf frames);
    // The tooltip of the cell at index as the list shows it now: the path for a name cell, the
    // whole text for a cell whose text is cut, otherwise none (empty).
    [[nodiscard]] QString cellToolTip(const QModelIndex& index) const;
    void setModel(QAbstractItemModel* model) override;

signals:
    // The list's own row notification: Enter or Return on the current row.
    void rowNotified();
    // Shift+Space on a row, or Space in a list whose rows have no tick box: a quick look.
    void quickLookRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyColumnWidths();
    // Loads the thumbnails of the rows in view once the event loop is back (one pass for a
    // burst of scrolling or inserted rows).
    void scheduleRowsInView();
    void loadRowsInView();

    std::vector<int> m_widths;
    int m_growingColumn = -1;
    int m_layoutWidth = 0; // the list's width when the growing column was set
    CellTipDelegate* m_tips;
    QPointer<ThumbnailLoader> m_thumbnails;
    int m_nameColumn = -1;
    int m_pathColumn = -1;
    int m_firstShown = 0; // the first row in view when the thumbnails were last asked for
    bool m_scrollingUp = false;
    bool m_loadsRowsInView = true;
    QTimer* m_rowsInView;
};

} // namespace cmcheck
