#pragma once

#include "data/sizeentry.h"
#include "money.h"
#include "orderitem.h"
#include "orderitems.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace cmcheck {

class PictureListModel;

// What an order is priced from, as it stands now: the size table, the price per square metre
// (as its box holds it) and the least pixels per inch a print by area may have.
struct PriceBook {
    QList<SizeEntry> sizes;
    QString pricePerSquareMetre;
    double minPpi = 150.0;
};

// The pictures of an order, each priced from the book.
struct PricedOrder {
    // One item per readable picture, in list order; price is empty for an item that cannot be
    // priced, and each such item has its line in problems.
    std::vector<OrderItem> items;
    // Why items cannot be priced, each naming its row: a print size (冲印尺寸) not in the table
    // (spaces around the name do not count), a negative price, or no print size and too few
    // pixels per inch to be printed by area.
    QStringList problems;
    // Rows of the order that are not readable pictures (unreadable, empty, text): never copied,
    // quoted or counted.
    int leftOut = 0;
};

// Prices the pictures: a picture with a print size takes that size's price from the table
// (the last size of that name); one without takes its area price, width cm × height cm ×
// price per square metre × 0.0001, when at its own size it has at least minPpi pixels per
// inch, and its size reads "按面积 宽 × 高 厘米".
[[nodiscard]] PricedOrder priceOrder(const PictureListModel& pictures, const PriceBook& book, OrderRows rows);

// The figures of the ticked order, as its quote would add them up: readable pictures, prints
// and the total of the lines in whole fen, each line its unit price rounded to the fen times its
// quantity. Pictures that cannot be priced count in pictures and prints, not in the total.
struct OrderFigures {
    int pictures = 0;
    qint64 prints = 0;
    Fen total = 0;
    int unpriced = 0;
    int leftOut = 0;

    friend bool operator==(const OrderFigures&, const OrderFigures&) = default;
};
[[nodiscard]] OrderFigures orderFigures(const PictureListModel& pictures, const PriceBook& book);

} // namespace cmcheck
