#include "naturalorder.h"

#include <QChar>

#include <algorithm>

namespace cmcheck {

namespace {

    bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

    // The code point at i, advancing i past it (a lone surrogate stands for itself).
    char32_t takeCodePoint(QStringView text, qsizetype& i)
    {
        const char16_t first = text[i].unicode();
        ++i;
        if (QChar::isHighSurrogate(first) && i < text.size() && text[i].isLowSurrogate()) {
            const char16_t second = text[i].unicode();
            ++i;
            return QChar::surrogateToUcs4(first, second);
        }
        return first;
    }

    // Case folding, with the common ASCII letters done inline.
    char32_t fold(char32_t c)
    {
        if (c < 0x80)
            return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
        return QChar::toCaseFolded(c);
    }

    int threeWay(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

    // Compares the digit runs starting at i and j by value and moves both past them. Any length
    // works: leading zeros are skipped, then the longer run is the larger number.
    int compareNumbers(QStringView a, qsizetype& i, QStringView b, qsizetype& j)
    {
        const auto runEnd = [](QStringView text, qsizetype at) {
            while (at < text.size() && isDigit(text[at].unicode()))
                ++at;
            return at;
        };
        const auto skipZeros = [](QStringView text, qsizetype at, qsizetype end) {
            while (at + 1 < end && text[at] == u'0')
                ++at;
            return at;
        };
        const qsizetype endA = runEnd(a, i);
        const qsizetype endB = runEnd(b, j);
        const qsizetype startA = skipZeros(a, i, endA);
        const qsizetype startB = skipZeros(b, j, endB);
        i = endA;
        j = endB;
        if (const int byLength = threeWay(endA - startA, endB - startB); byLength != 0)
            return byLength;
        return threeWay(a.sliced(startA, endA - startA).compare(b.sliced(startB, endB - startB)), 0);
    }

    int compareCodePoints(QStringView a, QStringView b)
    {
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < a.size() && j < b.size()) {
            if (const int order = threeWay(takeCodePoint(a, i), takeCodePoint(b, j)); order != 0)
                return order;
        }
        return threeWay(a.size() - i, b.size() - j);
    }

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    // Names in one folder mostly share a prefix ("IMG_"): skip what is identical, back to the
    // start of a digit run so that numbers are still compared whole.
    qsizetype same = 0;
    const qsizetype shorter = std::min(a.size(), b.size());
    while (same < shorter && a[same] == b[same])
        ++same;
    if (same == a.size() && same == b.size())
        return 0;
    while (same > 0 && (isDigit(a[same - 1].unicode()) || a[same - 1].isHighSurrogate()))
        --same;

    qsizetype i = same;
    qsizetype j = same;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i].unicode()) && isDigit(b[j].unicode())) {
            if (const int order = compareNumbers(a, i, b, j); order != 0)
                return order;
            continue;
        }
        // Digits never fold, so a digit against another character orders as the digit itself.
        const char32_t foldedA = fold(takeCodePoint(a, i));
        const char32_t foldedB = fold(takeCodePoint(b, j));
        if (const int order = threeWay(foldedA, foldedB); order != 0)
            return order;
    }
    if (const int byRest = threeWay(a.size() - i, b.size() - j); byRest != 0)
        return byRest;
    return compareCodePoints(a.sliced(same), b.sliced(same));
}

} // namespace cmcheck
