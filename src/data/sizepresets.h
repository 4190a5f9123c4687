#pragma once

#include "sizetexts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace cmcheck {

// A set of common print sizes a studio can add to its size table in one go: name, width and
// height in centimetres, price 0 for the operator to fill in.
struct SizePreset {
    QString name;
    QList<SizeTexts> sizes;
};

// Every set, in the order the operator is offered them.
[[nodiscard]] const QList<SizePreset>& sizePresets();
// The names of the sets, in the same order.
[[nodiscard]] QStringList sizePresetNames();
// The set of that name (compared exactly), or nullptr.
[[nodiscard]] const SizePreset* findSizePreset(QStringView name);

} // namespace cmcheck
