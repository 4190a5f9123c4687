#pragma once

#include "money.h"

#include <QtGlobal>

namespace cmcheck {

class PictureListModel;

// What the ticked pictures of the list come to, as the line below the list shows it.
struct SelectionTotal {
    qsizetype pictures = 0; // ticked rows whose file is a readable picture
    qint64 prints = 0; // their 份数 added up
    Fen total = 0; // each one's price (the cost column) rounded to the fen × 份数, added up
};

// Counts the ticked readable pictures; a row whose cost is empty or not a number adds its
// prints but no money, and a row whose 份数 is not a whole number 1–9999 counts one print.
[[nodiscard]] SelectionTotal selectionTotal(const PictureListModel& pictures);

} // namespace cmcheck
