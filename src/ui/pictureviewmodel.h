#pragma once

#include "picturefilter.h"

#include <QSortFilterProxyModel>

namespace cmcheck {

class PictureListModel;

// What the picture list's view shows of the PictureListModel: the rows the filter lets through,
// in the order of the column the operator sorted by (numbers as numbers, texts in the scan's
// natural order), or in scan order when sorted by no column; 清晰度 drawn green, amber or red;
// a row whose file is not a readable picture drawn grey, with a tooltip that says so.
// Every edit and tick goes through to the picture list's own row, so features that work on
// the picture list see the same rows whatever the view shows. A change of cells re-filters
// and re-sorts once the event loop is back, so a check of 100,000 rows is one re-sort.
class PictureViewModel final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit PictureViewModel(PictureListModel& pictures, QObject* parent = nullptr);

    [[nodiscard]] PictureFilter filter() const { return m_filter; }
    void setFilter(PictureFilter filter);

    // The picture list's row shown in row viewRow; -1 for none.
    [[nodiscard]] int pictureRow(int viewRow) const;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void scheduleUpdate();

    PictureListModel& m_pictures;
    PictureFilter m_filter = PictureFilter::All;
    bool m_updatePending = false;
};

} // namespace cmcheck
