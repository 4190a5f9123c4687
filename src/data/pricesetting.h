#pragma once

#include "editoutcome.h"

#include <QString>

namespace cmcheck {

// Reads the stored price per square metre, as typed when it was saved, into outcome.price.
// A settings file that does not exist yet (the first start) or holds no settings record leaves
// the price unset without a message; a file that cannot be read is reported.
[[nodiscard]] EditOutcome loadPricePerSquareMetre(const QString& dataDir);

// Stores the price text exactly as typed; confirms only once it is in the file.
[[nodiscard]] EditOutcome savePricePerSquareMetre(const QString& dataDir, const QString& price);

} // namespace cmcheck
