#include "selectiontotal.h"

#include "catalogue/picturelistmodel.h"

namespace cmcheck {

SelectionTotal selectionTotal(const PictureListModel& pictures)
{
    SelectionTotal selected;
    for (int row = 0, count = pictures.rowCount(); row < count; ++row) {
        const PictureRow& picture = pictures.row(row);
        if (!picture.isTicked() || !picture.isReadablePicture())
            continue;
        const int quantity = quantityOfCell(picture.cell(PictureColumn::QUANTITY)).value_or(1);
        ++selected.pictures;
        selected.prints += quantity;
        // The unit price as a sheet prints it (to the fen) times the prints, so that the line
        // agrees with a quote's 单价 × 份数.
        selected.total += lineAmount(picture.cell(PictureColumn::COST), 1).value_or(0) * quantity;
    }
    return selected;
}

} // namespace cmcheck
