#include "money.h"

namespace cmcheck {

namespace {

    // Digits after the point that are read; later ones are dropped. The list's number texts
    // hold at most 15 significant digits, so only a price below 0.1 元 can have more.
    constexpr int KEPT_DECIMALS = 14;

    struct Decimal {
        bool negative = false;
        Fen whole = 0; // 元
        qint64 fraction = 0; // the first KEPT_DECIMALS decimals, as an integer
    };

    std::optional<Decimal> parseDecimal(const QString& text)
    {
        const QString trimmed = text.trimmed();
        Decimal number;
        qsizetype i = 0;
        if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+')) {
            number.negative = trimmed[i] == u'-';
            ++i;
        }
        bool digits = false;
        for (; i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 0x80; ++i) {
            if (number.whole > MAX_LINE_FEN)
                return std::nullopt;
            number.whole = number.whole * 10 + (trimmed[i].unicode() - u'0');
            digits = true;
        }
        if (i < trimmed.size() && trimmed[i] == u'.') {
            ++i;
            int decimals = 0;
            for (; i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 0x80; ++i) {
                const int digit = trimmed[i].unicode() - u'0';
                if (decimals < KEPT_DECIMALS) {
                    number.fraction = number.fraction * 10 + digit;
                    ++decimals;
                }
                digits = true;
            }
            for (; decimals < KEPT_DECIMALS; ++decimals)
                number.fraction *= 10;
        }
        if (!digits || i != trimmed.size())
            return std::nullopt;
        return number;
    }

} // namespace

std::optional<Fen> lineAmount(const QString& priceText, int quantity)
{
    const std::optional<Decimal> price = parseDecimal(priceText);
    if (!price || quantity < 0 || price->whole > MAX_LINE_FEN)
        return std::nullopt;
    // fraction × quantity in units of 10^-KEPT_DECIMALS 元: below 10^14 × 10^4, no overflow.
    constexpr qint64 FEN_UNIT = 1'000'000'000'000; // 10^(KEPT_DECIMALS - 2)
    const qint64 fractionTimes = price->fraction * quantity;
    Fen fen = price->whole * 100 * quantity + fractionTimes / FEN_UNIT;
    const qint64 rest = fractionTimes % FEN_UNIT;
    // Half up: a rest of half a fen or more rounds up.
    if (rest * 2 >= FEN_UNIT)
        ++fen;
    if (fen > MAX_LINE_FEN)
        return std::nullopt;
    return price->negative ? -fen : fen;
}

QString fenToText(Fen fen)
{
    const Fen magnitude = fen < 0 ? -fen : fen;
    return QStringLiteral("%1%2.%3")
        .arg(fen < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QChar(u'0'));
}

double fenToYuan(Fen fen) { return static_cast<double>(fen) / 100.0; }

} // namespace cmcheck
