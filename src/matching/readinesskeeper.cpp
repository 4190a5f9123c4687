/*
 * Turns change signals of the picture and size models into refreshReadiness calls. Inserted or
 * edited picture rows refresh just themselves; a reset, or a change in the size list or the
 * options, refreshes the whole list, since a picture's suggestion can depend on every size.
 */
#include "readinesskeeper.h"

#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "readiness.h"

namespace cmcheck {

ReadinessKeeper::ReadinessKeeper(PictureListModel& pictures, const SizeListModel& sizes, QObject* parent)
    : QObject(parent)
    , m_pictures(pictures)
    , m_sizes(sizes)
{
    connect(&pictures, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { refresh(first, last); });
    connect(&pictures, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
    // The refresh writes into this same model, so its own changes can come back here; the column
    // test in cellsChanged stops them from going round.
    connect(&pictures, &QAbstractItemModel::dataChanged, this, &ReadinessKeeper::cellsChanged);
    connect(&sizes, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
    // Order alone matters too: nearestSize breaks a tie in favour of the later entry.
    connect(&sizes, &QAbstractItemModel::layoutChanged, this, [this] { refresh(); });
    connect(&sizes, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
    connect(&sizes, &QAbstractItemModel::rowsInserted, this, [this] { refresh(); });
    connect(&sizes, &QAbstractItemModel::rowsRemoved, this, [this] { refresh(); });
}

void ReadinessKeeper::setOptions(const ReadinessOptions& options)
{
    if (options == m_options)
        return;
    m_options = options;
    refresh();
}

void ReadinessKeeper::refresh(int first, int last)
{
    refreshReadiness(m_pictures, m_sizes.entries(), m_options, first, last);
}

void ReadinessKeeper::cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // Only the cells readiness is made from call for a refresh; its own cells do not.
    const int left = topLeft.column();
    const int right = bottomRight.column();
    const bool source = [&] {
        for (const int column : { PictureColumn::WIDTH_PX, PictureColumn::HEIGHT_PX, PictureColumn::WIDTH_CM,
                 PictureColumn::HEIGHT_CM, PictureColumn::SIZE_NAME }) {
            // Overlap is enough: a change spanning several columns counts as soon as one source
            // column lies inside it.
            if (column >= left && column <= right)
                return true;
        }
        return false;
    }();
    if (source)
        refresh(topLeft.row(), bottomRight.row());
}

} // namespace cmcheck
