#pragma once

#include <QStringList>
#include <QTextStream>

namespace cmcheck {

// `probe FILE...`: one tab-separated line per file.
[[nodiscard]] int runProbeCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `scan DIR [--format tsv|csv|json]`: one row per file of the folder tree, in scan order.
[[nodiscard]] int runScanCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace cmcheck
