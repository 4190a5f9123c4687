/*
 * Copies the wanted rows of the picture list into plain order items, keeping the cell texts
 * unparsed.
 */
#include "orderitems.h"

#include "catalogue/picturelistmodel.h"

namespace cmcheck {

std::vector<OrderItem> orderItems(const PictureListModel& pictures, OrderRows rows)
{
    std::vector<OrderItem> items;
    for (int row = 0; row < pictures.rowCount(); ++row) {
        if (rows == OrderRows::Ticked && !pictures.isTicked(row))
            continue;
        const PictureRow& picture = pictures.row(row);
        // Must follow the order of OrderItem's fields: all are strings, so a swapped pair would
        // still compile.
        items.push_back({ picture.cell(PictureColumn::NAME), picture.cell(PictureColumn::PATH),
            picture.cell(PictureColumn::SIZE_NAME), picture.cell(PictureColumn::WIDTH_CM),
            picture.cell(PictureColumn::HEIGHT_CM), picture.cell(PictureColumn::COST),
            picture.cell(PictureColumn::QUANTITY) });
    }
    return items;
}

} // namespace cmcheck
