/*
 * Puts a cost on the pictures in the list and adds up the ticked ones. The size table is first
 * turned into a lookup by name, one pass then writes the cost cells, and a second pass reads those
 * cells back for the total. The passes must run in that order, since the sum takes whatever the
 * cost column holds by then.
 */
#include "pricing.h"

#include "catalogue/picturelistmodel.h"
#include "catalogue/quantity.h"
#include "data/sizelistmodel.h"
#include "matchingmessages.h"
#include "measure/numbertext.h"

#include <QHash>

namespace cmcheck {

CostResult priceSelected(
    PictureListModel& pictures, const SizeListModel& sizes, const QString& pricePerSquareMetre)
{
    // Name to price text; inserting in list order leaves the last size of a name in the table.
    QHash<QString, QString> priceByName;
    for (int row = 0; row < sizes.rowCount(); ++row)
        priceByName.insert(sizes.cell(row, SizeColumn::NAME), sizes.cell(row, SizeColumn::PRICE));
    const double perSquareMetre = textToNumber(pricePerSquareMetre);

    const int count = pictures.rowCount();
    for (int row = 0; row < count; ++row) {
        const QString sizeName = pictures.cell(row, PictureColumn::SIZE_NAME);
        if (const auto price = priceByName.constFind(sizeName); price != priceByName.cend())
            pictures.setCell(row, PictureColumn::COST, *price);
        // Tested after the lookup and not as its else, so the area price wins even if the table
        // has a size of this very name.
        if (sizeName == MatchingMessage::NO_SIZE) {
            const double area = textToNumber(pictures.cell(row, PictureColumn::WIDTH_CM))
                * textToNumber(pictures.cell(row, PictureColumn::HEIGHT_CM));
            // The factor turns square centimetres into square metres: 50 × 40 cm at 80 gives 2000
            // × 80 × 0.0001 = 16.
            pictures.setCell(row, PictureColumn::COST, numberToText(area * perSquareMetre * 0.0001));
        }
    }

    CostResult result;
    for (int row = 0; row < pictures.rowCount(); ++row) {
        if (pictures.isTicked(row)) {
            const int prints = quantityOfCell(pictures.cell(row, PictureColumn::QUANTITY)).value_or(1);
            const double sum = static_cast<double>(result.total)
                + textToNumber(pictures.cell(row, PictureColumn::COST)) * prints;
            result.total = static_cast<float>(sum);
        }
    }
    result.totalText = numberToText(result.total);
    return result;
}

} // namespace cmcheck
