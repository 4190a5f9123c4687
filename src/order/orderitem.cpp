/*
 * Tells whether a picture has a matched size and words its size for a quote, pricing by area
 * taking precedence over a matched name.
 */
#include "orderitem.h"

#include "matching/matchingmessages.h"
#include "ordermessages.h"

namespace cmcheck {

bool OrderItem::isMatched() const { return !sizeName.isEmpty() && sizeName != MatchingMessage::NO_SIZE; }

QString OrderItem::sizeText() const
{
    if (byArea)
        return OrderMessage::byArea(widthCm, heightCm);
    return isMatched() ? sizeName : OrderMessage::unmatchedSize(widthCm, heightCm);
}

} // namespace cmcheck
