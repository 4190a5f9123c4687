#pragma once

#include <QStringList>
#include <QTextStream>

namespace cmcheck {

// `probe FILE...`: one tab-separated line per file.
[[nodiscard]] int runProbeCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace cmcheck
