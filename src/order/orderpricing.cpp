/*
 * Prices the rows of a picture list and adds up what the ticked ones come to. priceOrder takes a
 * row by one of two routes, a named print size looked up in the table or an area price worked out
 * from the picture's centimetres, and keeps the item even when neither gives a price. The empty
 * price text carries that on: orderFigures runs priceOrder over the ticked rows and counts an item
 * without a usable price as unpriced.
 */
#include "orderpricing.h"

#include "catalogue/picturelistmodel.h"
#include "catalogue/quantity.h"
#include "measure/numbertext.h"
#include "ordermessages.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace cmcheck {

namespace {

    constexpr double CM_PER_INCH = 2.54;

    // Whole pixels per inch of a picture printed at its own size; 0 when it has no size in cm.
    long long ownPpi(const PictureRow& picture)
    {
        const double widthCm = textToNumber(picture.cell(PictureColumn::WIDTH_CM));
        const double heightCm = textToNumber(picture.cell(PictureColumn::HEIGHT_CM));
        // Negated so that a NaN is turned away along with zero and negative sizes, before the
        // divisions below.
        if (!(widthCm > 0.0) || !(heightCm > 0.0))
            return 0;
        // The coarser direction decides: 3000 × 2000 pixels at 25.4 × 20.32 cm are 300 and 250 per
        // inch, so the result is 250.
        const double ppi
            = std::min(textToNumber(picture.cell(PictureColumn::WIDTH_PX)) / (widthCm / CM_PER_INCH),
                textToNumber(picture.cell(PictureColumn::HEIGHT_PX)) / (heightCm / CM_PER_INCH));
        // llround has no defined result for an infinity or a NaN.
        return std::isfinite(ppi) ? std::llround(ppi) : 0;
    }

} // namespace

PricedOrder priceOrder(const PictureListModel& pictures, const PriceBook& book, OrderRows rows)
{
    // Trimmed name to price text; the last size of a name wins, as the cost takes it.
    QHash<QString, QString> priceByName;
    for (const SizeEntry& size : book.sizes)
        priceByName.insert(size.name.trimmed(), numberToText(size.price));
    const double perSquareMetre = textToNumber(book.pricePerSquareMetre);

    PricedOrder order;
    for (int row = 0; row < pictures.rowCount(); ++row) {
        if (rows == OrderRows::Ticked && !pictures.isTicked(row))
            continue;
        const PictureRow& picture = pictures.row(row);
        // Comes after the ticked test, so leftOut does not count unticked rows when only ticked
        // ones are ordered.
        if (!picture.isPicture()) {
            ++order.leftOut;
            continue;
        }
        OrderItem item { picture.cell(PictureColumn::NAME), picture.cell(PictureColumn::PATH),
            pictures.printSize(row), picture.cell(PictureColumn::WIDTH_CM),
            picture.cell(PictureColumn::HEIGHT_CM), QString(), picture.cell(PictureColumn::QUANTITY), false,
            picture.cell(PictureColumn::FOLDER), picture.printPlacement() };
        const int line = row + 1;
        if (!item.sizeName.isEmpty()) {
            const auto price = priceByName.constFind(item.sizeName);
            if (price == priceByName.cend())
                order.problems << OrderMessage::sizeNotInTable(line, item.name, item.sizeName);
            else if (textToNumber(*price) < 0.0)
                order.problems << OrderMessage::negativePrice(line, item.name, *price);
            else
                item.price = *price;
        } else {
            item.byArea = true;
            const long long ppi = ownPpi(picture);
            // ppi is already rounded, so 149.5 counts as 150 and passes a minimum of 150; a
            // picture without a size in cm comes here with 0.
            if (static_cast<double>(ppi) < book.minPpi) {
                order.problems << OrderMessage::tooCoarseForArea(
                    line, item.name, ppi, numberToText(book.minPpi));
            } else {
                const double area = textToNumber(item.widthCm) * textToNumber(item.heightCm);
                // 0.0001 turns cm² into m²: 50 × 40 cm is 2000 cm² or 0.2 m², which at 80 per m²
                // costs 16.
                const double price = area * perSquareMetre * 0.0001;
                if (price < 0.0)
                    order.problems << OrderMessage::negativePrice(line, item.name, numberToText(price));
                else
                    item.price = numberToText(price);
            }
        }
        order.items.push_back(std::move(item));
    }
    return order;
}

OrderFigures orderFigures(const PictureListModel& pictures, const PriceBook& book)
{
    const PricedOrder order = priceOrder(pictures, book, OrderRows::Ticked);
    OrderFigures figures;
    figures.leftOut = order.leftOut;
    for (const OrderItem& item : order.items) {
        const int quantity = quantityOfCell(item.quantity).value_or(1);
        ++figures.pictures;
        figures.prints += quantity;
        // Rounded to the fen before the quantity is applied: 0.125 becomes 13 fen, so ten prints
        // come to 130 fen, not 125.
        const std::optional<Fen> unit = item.price.isEmpty() ? std::nullopt : lineAmount(item.price, 1);
        if (unit)
            figures.total += *unit * quantity;
        else
            ++figures.unpriced;
    }
    return figures;
}

} // namespace cmcheck
