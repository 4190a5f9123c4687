#pragma once

#include "editoutcome.h"

#include <QString>

namespace cmcheck {

// Reads the stored price per square metre, as typed when it was saved, into outcome.price.
// A settings file that does not exist yet (the first start) or holds no settings record leaves
// the price unset without a message; a file that cannot be read is reported.
[[nodiscard]] EditOutcome loadPricePerSquareMetre(const QString& dataDir);

// Stores the price text as typed once it reads as a plain decimal number of at least 0 (the
// text in ASCII digits, without surrounding spaces); otherwise refuses it and saves nothing.
// Confirms only once it is in the file, and then gives what was stored as outcome.price.
[[nodiscard]] EditOutcome savePricePerSquareMetre(const QString& dataDir, const QString& price);

} // namespace cmcheck
