/*
 * Turns priced items into numbered quote lines with subtotals by size and a grand total, in one
 * pass over the items. An item with a bad quantity or price is reported in problems and skipped
 * before it touches any sum, so the totals agree with the lines present. A build with problems
 * therefore holds only part of the order.
 */
#include "quote.h"

#include "catalogue/displaynames.h"
#include "ordermessages.h"

#include <QHash>

namespace cmcheck {

QuoteBuild buildQuote(const std::vector<OrderItem>& items)
{
    QuoteBuild build;
    Quote& quote = build.quote;
    QHash<QString, std::size_t> subtotalOf;
    // A name that repeats among the lines is shown with its folder.
    QStringList names;
    QStringList folders;
    for (const OrderItem& item : items) {
        names << item.name;
        folders << item.folder;
    }
    const QStringList shown = displayNames(names, folders);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OrderItem& item = items[i];
        const QString& name = shown[static_cast<qsizetype>(i)];
        const std::optional<int> quantity = quantityOfCell(item.quantity);
        if (!quantity) {
            build.problems << OrderMessage::badQuantity(name, item.quantity);
            continue;
        }
        const std::optional<Fen> unitPrice = lineAmount(item.price, 1);
        // Only an upper bound: a large negative price passes it and is caught by the next test.
        if (!unitPrice || *unitPrice * *quantity > MAX_LINE_FEN) {
            build.problems << OrderMessage::badPrice(name, item.price);
            continue;
        }
        if (*unitPrice < 0) {
            build.problems << OrderMessage::negativeLine(name, item.price);
            continue;
        }
        // The amount is the printed unit price times the quantity, so that every line checks.
        QuoteLine line { static_cast<int>(quote.lines.size()) + 1, name, item.sizeText(), *unitPrice,
            *quantity, *unitPrice * *quantity };
        if (line.amount == 0)
            build.zeroLines << QStringLiteral("%1（%2）").arg(line.name, line.size);
        auto found = subtotalOf.constFind(line.size);
        if (found == subtotalOf.cend()) {
            // The hash keeps an index, not a pointer, because push_back may move the subtotals.
            // The size before the push is the new entry's index.
            found = subtotalOf.insert(line.size, quote.subtotals.size());
            quote.subtotals.push_back({ line.size });
        }
        SizeSubtotal& subtotal = quote.subtotals[found.value()];
        ++subtotal.pictures;
        subtotal.prints += line.quantity;
        subtotal.amount += line.amount;
        quote.prints += line.quantity;
        quote.total += line.amount;
        // Comes last because the move leaves line's texts unspecified. The next line's number is
        // taken from the size of lines, so skipped items leave no gap in the numbering.
        quote.lines.push_back(std::move(line));
    }
    return build;
}

} // namespace cmcheck
