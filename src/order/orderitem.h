#pragma once

#include <QString>

namespace cmcheck {

// One picture of an order, with the cells of its list row that the order needs.
struct OrderItem {
    QString name;
    QString path;
    QString sizeName; // the matched size (column 10); empty or "未设置此尺寸" when none
    QString widthCm;
    QString heightCm;
    QString price; // the unit price as column 11 holds it
    QString quantity; // as the quantity cell holds it; empty counts as 1

    // Whether a standard size matched the picture.
    [[nodiscard]] bool isMatched() const;
    // The size as a quote shows it: the matched size's name, else "宽 × 高 厘米".
    [[nodiscard]] QString sizeText() const;
};

} // namespace cmcheck
