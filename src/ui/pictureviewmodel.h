#pragma once

#include "picturefilter.h"

#include <QSortFilterProxyModel>

#include <algorithm>
#include <vector>

namespace cmcheck {

class PictureListModel;

// What the picture list's view shows of the PictureListModel: the rows the filter lets through,
// in the order of the column the operator sorted by (numbers as numbers, texts in the scan's
// natural order), or in scan order when sorted by no column; 清晰度 drawn green, amber or red;
// a row whose file is not a readable picture drawn grey, with a tooltip that says so.
// Every edit and tick goes through to the picture list's own row, so features that work on
// the picture list see the same rows whatever the view shows. A change of cells the filter or
// the sorted column reads re-filters and re-sorts once the event loop is back, so a check of
// 100,000 rows is one re-sort; a change of other cells (the readiness of rows just listed,
// say) neither. The sorted column's cells are read once for the sort, not on every comparison.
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
    // Whether a change of cells in columns left to right can change what shows or its order.
    [[nodiscard]] bool isArrangedBy(int left, int right) const;
    // The sorted column's cells read up to row: numbers (empty cells below every number) or texts.
    void readSortKeys(int row, int column) const;

    PictureListModel& m_pictures;
    PictureFilter m_filter = PictureFilter::All;
    bool m_updatePending = false;
    // The cells of one column by picture row, read as the sort needs them.
    struct SortKeys {
        int column = -1;
        std::vector<double> numbers; // a number column's
        std::vector<QString> texts; // any other column's
        [[nodiscard]] std::size_t size() const { return std::max(numbers.size(), texts.size()); }
        void clear()
        {
            numbers.clear();
            texts.clear();
        }
    };
    mutable SortKeys m_keys;
};

} // namespace cmcheck
