/*
 * Turns quantity text into a number, accepting ASCII and full-width digits alike.
 */
#include "quantity.h"

namespace cmcheck {

std::optional<int> parseQuantity(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Checked after trimming and counting leading zeros: "0007" passes, "00007" does not. Four
    // digits also keep the sum below from overflowing.
    if (trimmed.isEmpty() || trimmed.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : trimmed) {
        int digit = 0;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'０' && c <= u'９')
            digit = c.unicode() - u'０';
        else
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (value < MIN_QUANTITY || value > MAX_QUANTITY)
        return std::nullopt;
    return value;
}

std::optional<int> quantityOfCell(const QString& cell)
{
    // A blank cell counts as one print, whereas parseQuantity refuses blank text.
    if (cell.trimmed().isEmpty())
        return 1;
    return parseQuantity(cell);
}

} // namespace cmcheck
