#pragma once

#include <QString>

// Every text of the standard-size check and the cost that the operator sees.
namespace cmcheck::MatchingMessage {

// Column 10 of a picture that no standard size matches.
inline const QString NO_SIZE = QStringLiteral("未设置此尺寸");

} // namespace cmcheck::MatchingMessage
