/*
 * Decodes the error category's message from the local 8-bit encoding.
 */
#include "errortext.h"

namespace cmcheck {

QString errorText(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }

} // namespace cmcheck
