/*
 * Builds the two callbacks, row count and row item, through which the quick look reads a list.
 * Both sources go through pictureItems, which works out the display names once and then reads the
 * other cells afresh on each call. They differ in how a list row finds its picture row: through
 * the view's mapping, or through its path.
 */
#include "quicklooksource.h"

#include "catalogue/displaynames.h"
#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "pictureviewmodel.h"
#include "sorting/sortedlistmodel.h"

#include <QHash>

#include <memory>

namespace cmcheck {

namespace {

    // The item of each picture list row, with the name that tells it apart from its namesakes.
    std::function<QuickLookItem(int)> pictureItems(
        const PictureListModel& pictures, const SizeListModel& sizes)
    {
        QStringList names;
        QStringList folders;
        names.reserve(pictures.rowCount());
        folders.reserve(pictures.rowCount());
        for (int row = 0; row < pictures.rowCount(); ++row) {
            names << pictures.cell(row, PictureColumn::NAME);
            folders << pictures.cell(row, PictureColumn::FOLDER);
        }
        // Shared, so copies of the returned function hold one list. The names stay as gathered
        // here; a row past their end falls back to its own name.
        const auto shownNames = std::make_shared<const QStringList>(displayNames(names, folders));
        return [&pictures, &sizes, shownNames](int picture) {
            QuickLookItem item = quickLookItem(pictures.row(picture), sizes.entries());
            item.name = shownNames->value(picture, item.name);
            return item;
        };
    }

} // namespace

QuickLookRows pictureListRows(
    const PictureListModel& pictures, const PictureViewModel& view, const SizeListModel& sizes)
{
    // The view row is mapped at each call, so a changed filter or sorting is followed.
    return { [&view] { return view.rowCount(); },
        [&view, itemOf = pictureItems(pictures, sizes)](int row) { return itemOf(view.pictureRow(row)); } };
}

QuickLookRows sortedListRows(
    const SortedListModel& sorted, const PictureListModel& pictures, const SizeListModel& sizes)
{
    // The picture list's row of each path, the first of a path that stands twice.
    auto rowOfPath = std::make_shared<QHash<QString, int>>();
    // Filled from the last row up, since insert replaces: with paths A, B, A the entry for A ends
    // as 0, not 2.
    rowOfPath->reserve(pictures.rowCount());
    for (int row = pictures.rowCount() - 1; row >= 0; --row)
        rowOfPath->insert(pictures.cell(row, PictureColumn::PATH), row);
    return { [&sorted] { return sorted.rowCount(); },
        [&sorted, &pictures, rowOfPath, itemOf = pictureItems(pictures, sizes)](int row) {
            const QString path = sorted.cell(row, SortedColumn::PATH);
            const int picture = rowOfPath->value(path, -1);
            // Checked again: the picture list may have been listed afresh since.
            if (picture >= 0 && picture < pictures.rowCount()
                && pictures.cell(picture, PictureColumn::PATH) == path)
                return itemOf(picture);
            // Without a picture row there is no size, hence no crop; the window then measures the
            // decoded image.
            return QuickLookItem { sorted.cell(row, SortedColumn::NAME), path, {}, {}, {}, {}, {}, {} };
        } };
}

} // namespace cmcheck
