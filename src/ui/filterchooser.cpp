/*
 * Fills a combo box with an entry per picture filter and passes the chosen one to the view. Box
 * index and PICTURE_FILTERS index must stay equal, as both the selection handler and the recount
 * rely on it. Model signals reach count() through scheduleCount(), which merges a burst into one
 * recount.
 */
#include "filterchooser.h"

#include "catalogue/picturelistmodel.h"
#include "pictureviewmodel.h"

#include <QComboBox>
#include <QTimer>

namespace cmcheck {

FilterChooser::FilterChooser(
    QComboBox& box, PictureListModel& pictures, PictureViewModel& view, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_pictures(pictures)
{
    // Filled before the connection below, so the first entry becoming current sets no filter on
    // the view.
    for (const PictureFilter filter : PICTURE_FILTERS)
        m_box.addItem(filterCaption(filter, 0));
    connect(&m_box, &QComboBox::currentIndexChanged, &view, [&view](int index) {
        if (index >= 0 && index < static_cast<int>(PICTURE_FILTERS.size()))
            view.setFilter(PICTURE_FILTERS[static_cast<std::size_t>(index)]);
    });
    connect(&pictures, &QAbstractItemModel::rowsInserted, this, &FilterChooser::scheduleCount);
    connect(&pictures, &QAbstractItemModel::rowsRemoved, this, &FilterChooser::scheduleCount);
    connect(&pictures, &QAbstractItemModel::modelReset, this, &FilterChooser::scheduleCount);
    // An empty role list, Qt's sign that anything may have changed, matches neither exception and
    // so recounts.
    connect(&pictures, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            // Neither a tick nor a print placement (a name cell's tooltip) changes a count.
            if (roles != QList<int> { Qt::CheckStateRole } && roles != QList<int> { Qt::ToolTipRole })
                scheduleCount();
        });
    count();
}

void FilterChooser::scheduleCount()
{
    if (m_countPending)
        return;
    m_countPending = true;
    QTimer::singleShot(0, this, [this] {
        m_countPending = false;
        count();
    });
}

void FilterChooser::count()
{
    const FilterCounts counts = countFilters(m_pictures);
    // Only texts change here; the current index, and so the view's filter, stays.
    for (std::size_t i = 0; i < PICTURE_FILTERS.size(); ++i)
        m_box.setItemText(static_cast<int>(i), filterCaption(PICTURE_FILTERS[i], counts[i]));
}

} // namespace cmcheck
