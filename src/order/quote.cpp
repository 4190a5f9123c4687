#include "quote.h"

#include "ordermessages.h"

#include <QHash>

namespace cmcheck {

QuoteBuild buildQuote(const std::vector<OrderItem>& items)
{
    QuoteBuild build;
    Quote& quote = build.quote;
    QHash<QString, std::size_t> subtotalOf;
    for (const OrderItem& item : items) {
        const std::optional<int> quantity = quantityOfCell(item.quantity);
        if (!quantity) {
            build.problems << OrderMessage::badQuantity(item.name, item.quantity);
            continue;
        }
        const std::optional<Fen> unitPrice = lineAmount(item.price, 1);
        if (!unitPrice || *unitPrice * *quantity > MAX_LINE_FEN) {
            build.problems << OrderMessage::badPrice(item.name, item.price);
            continue;
        }
        if (*unitPrice < 0) {
            build.problems << OrderMessage::negativeLine(item.name, item.price);
            continue;
        }
        // The amount is the printed unit price times the quantity, so that every line checks.
        QuoteLine line { static_cast<int>(quote.lines.size()) + 1, item.name, item.sizeText(), *unitPrice,
            *quantity, *unitPrice * *quantity };
        if (line.amount == 0)
            build.zeroLines << QStringLiteral("%1（%2）").arg(line.name, line.size);
        auto found = subtotalOf.constFind(line.size);
        if (found == subtotalOf.cend()) {
            found = subtotalOf.insert(line.size, quote.subtotals.size());
            quote.subtotals.push_back({ line.size });
        }
        SizeSubtotal& subtotal = quote.subtotals[found.value()];
        ++subtotal.pictures;
        subtotal.prints += line.quantity;
        subtotal.amount += line.amount;
        quote.prints += line.quantity;
        quote.total += line.amount;
        quote.lines.push_back(std::move(line));
    }
    return build;
}

} // namespace cmcheck
