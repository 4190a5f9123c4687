#pragma once

#include <QString>

namespace cmcheck {

// One record of the size table, as stored: the sizes and the price held at single precision.
struct SizeEntry {
    QString name;
    float width = 0; // centimetres, stored in the field "长CM"
    float height = 0; // centimetres, stored in the field "宽CM"
    float price = 0; // yuan for one picture

    friend bool operator==(const SizeEntry&, const SizeEntry&) = default;
};

} // namespace cmcheck
