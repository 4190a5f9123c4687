#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace cmcheck {

// One record of the size table, as stored: the sizes and the price held at single precision.
struct SizeEntry {
    QString name;
    float width = 0; // centimetres, stored in the field "长CM"
    float height = 0; // centimetres, stored in the field "宽CM"
    float price = 0; // yuan for one picture

    friend bool operator==(const SizeEntry&, const SizeEntry&) = default;
};

// The last entry of the table of that name, as the cost takes it; none when no entry has it.
[[nodiscard]] inline std::optional<SizeEntry> lastSizeNamed(
    const QList<SizeEntry>& sizes, const QString& name)
{
    for (auto entry = sizes.crbegin(); entry != sizes.crend(); ++entry) {
        if (entry->name == name)
            return *entry;
    }
    return std::nullopt;
}

} // namespace cmcheck
