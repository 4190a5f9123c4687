#pragma once

#include "catalogue/printplacement.h"

#include <QString>

namespace cmcheck {

// One picture of an order, with the cells of its list row that the order needs.
struct OrderItem {
    QString name;
    QString path;
    QString sizeName; // the size it is printed at; empty or "未设置此尺寸" when none
    QString widthCm;
    QString heightCm;
    QString price; // the unit price as column 11 holds it
    QString quantity; // as the quantity cell holds it; empty counts as 1
    bool byArea = false; // priced by its area, having no print size
    QString folder {}; // relative to the listed folder (文件夹); "" for its own files
    PrintPlacement placement {}; // where the operator placed it on its print

    // Whether a standard size matched the picture.
    [[nodiscard]] bool isMatched() const;
    // The size as a quote shows it: the size's name, "按面积 宽 × 高 厘米" when priced by area,
    // else "宽 × 高 厘米".
    [[nodiscard]] QString sizeText() const;
};

} // namespace cmcheck
