#pragma once

#include "money.h"
#include "orderitem.h"
#include "studiodetails.h"

#include <QDate>
#include <QStringList>

#include <vector>

namespace cmcheck {

// One picture on a quote.
struct QuoteLine {
    int number = 0; // 序号, from 1
    QString name;
    QString size; // OrderItem::sizeText
    Fen unitPrice = 0; // the price rounded half up to the fen
    int quantity = 1;
    Fen amount = 0; // the unit price as printed × quantity, exactly
};

// The lines of one size on a quote.
struct SizeSubtotal {
    QString size;
    int pictures = 0;
    qint64 prints = 0;
    Fen amount = 0;

    friend bool operator==(const SizeSubtotal&, const SizeSubtotal&) = default;
};

// A quote or order sheet for the customer.
struct Quote {
    StudioDetails studio;
    QString customer;
    QDate date;
    QString number;
    std::vector<QuoteLine> lines;
    std::vector<SizeSubtotal> subtotals; // in the order each size first appears
    qint64 prints = 0;
    Fen total = 0; // the exact sum of the lines' amounts
};

// The quote of the items, in their order, or the problems that keep it from being made: one
// line per item whose price is not a number (not priced yet) or is negative, or whose quantity
// is not a whole number from 1 to 9999. Lines that come to 0.00 are named in zeroLines.
struct QuoteBuild {
    Quote quote;
    QStringList problems;
    QStringList zeroLines;
};
[[nodiscard]] QuoteBuild buildQuote(const std::vector<OrderItem>& items);

} // namespace cmcheck
