#include "quantity.h"

namespace cmcheck {

std::optional<int> parseQuantity(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < MIN_QUANTITY || value > MAX_QUANTITY)
        return std::nullopt;
    return value;
}

std::optional<int> quantityOfCell(const QString& cell)
{
    if (cell.trimmed().isEmpty())
        return 1;
    return parseQuantity(cell);
}

} // namespace cmcheck
