#pragma once

#include <QString>

namespace cmcheck {

// The four texts of a size as the editor boxes hold them (name, width, height, price), or as
// the size list shows them.
struct SizeTexts {
    QString name;
    QString width;
    QString height;
    QString price;

    friend bool operator==(const SizeTexts&, const SizeTexts&) = default;
};

} // namespace cmcheck
