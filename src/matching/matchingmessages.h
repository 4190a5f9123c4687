#pragma once

#include "catalogue/cataloguemessages.h"

#include <QString>

// Every text of the standard-size check and the cost that the operator sees.
namespace cmcheck::MatchingMessage {

// Column 10 of a picture that no standard size matches.
using CatalogueMessage::NO_SIZE;

// Column 14: how sharp a picture prints at its matched size.
inline const QString SHARP = QStringLiteral("清晰");
inline const QString USABLE = QStringLiteral("可用");
inline const QString LOW = QStringLiteral("偏低");

// Column 15: no size of the table prints sharp; the note after a size of another shape.
inline const QString NO_SUGGESTION = QStringLiteral("无");
inline const QString NEEDS_CROP = QStringLiteral("（需裁切）");

} // namespace cmcheck::MatchingMessage
