#include "numberbox.h"

#include "datamessages.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace cmcheck {

namespace {

    constexpr char16_t FULL_WIDTH_ZERO = u'０';
    constexpr char16_t FULL_WIDTH_NINE = u'９';
    constexpr char16_t FULL_WIDTH_POINT = u'．';

    QString asciiDigits(const QString& text)
    {
        QString ascii = text.trimmed();
        for (QChar& c : ascii) {
            if (c.unicode() >= FULL_WIDTH_ZERO && c.unicode() <= FULL_WIDTH_NINE)
                c = QChar(u'0' + (c.unicode() - FULL_WIDTH_ZERO));
            else if (c.unicode() == FULL_WIDTH_POINT)
                c = QChar(u'.');
        }
        return ascii;
    }

} // namespace

bool keptToTheFen(double price)
{
    // Beyond this the fen no longer fit a double's integers, let alone a float's.
    constexpr double largestCounted = 1e13;
    if (std::abs(price) <= LARGEST_PRICE_KEPT_TO_THE_FEN)
        return true;
    if (!(std::abs(price) < largestCounted))
        return false;
    const auto fen = [](double yuan) { return std::llround(yuan * 100.0); };
    return fen(static_cast<double>(static_cast<float>(price))) == fen(price);
}

BoxNumber readNumberBox(const QString& boxName, const QString& text, NumberRange range)
{
    // ASCII digits only: \d would also take other scripts' digits, which toDouble does not read.
    static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    BoxNumber read;
    read.text = asciiDigits(text);
    if (!plain.match(read.text).hasMatch()) {
        read.refusal = DataMessage::notAValidNumber(boxName, text);
        return read;
    }
    bool ok = false;
    const double value = read.text.toDouble(&ok);
    constexpr double largest = std::numeric_limits<float>::max();
    if (!ok || !std::isfinite(value) || std::abs(value) > largest) {
        read.refusal = DataMessage::numberTooLarge(boxName, text);
        return read;
    }
    // A size so small that a number field would hold it as 0 is no size either.
    if (range == NumberRange::AboveZero && !(static_cast<float>(value) > 0.0F)) {
        read.refusal = DataMessage::numberNotAboveZero(boxName, text);
        return read;
    }
    if (range == NumberRange::ZeroOrMore && value < 0) {
        read.refusal = DataMessage::numberBelowZero(boxName, text);
        return read;
    }
    if (range == NumberRange::ZeroOrMore && !keptToTheFen(value)) {
        read.refusal = DataMessage::priceNotKept(boxName, text);
        return read;
    }
    read.value = value + 0.0; // -0 is 0
    return read;
}

} // namespace cmcheck
