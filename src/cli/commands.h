#pragma once

#include <QStringList>
#include <QTextStream>

namespace cmcheck {

struct EditOutcome;

// `probe FILE...`: one tab-separated line per file.
[[nodiscard]] int runProbeCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `scan DIR [--format tsv|csv|json]`: one row per file of the folder tree, in scan order.
[[nodiscard]] int runScanCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `sizes list|add|modify|delete|import ... [--data-dir DIR]`: the size table, edited as the
// window edits it.
[[nodiscard]] int runSizesCommand(
    const QStringList& args, const QString& programDir, QTextStream& out, QTextStream& err);

// `price [VALUE] [--data-dir DIR]`: prints or stores the price per square metre.
[[nodiscard]] int runPriceCommand(
    const QStringList& args, const QString& programDir, QTextStream& out, QTextStream& err);

// The arguments of a command on the data files: --data-dir DIR (or --data-dir=DIR) anywhere,
// `--` ends the options, everything else in order.
struct DataCommandLine {
    QString dataDir; // empty: the directory the window would use
    QStringList operands;
    QString error; // set when the arguments cannot be used
};
[[nodiscard]] DataCommandLine parseDataCommandLine(const QStringList& args);

// Prints what an action on the data files came to (confirmations on out; every message on err
// once anything failed) and gives the exit code.
[[nodiscard]] int finishDataCommand(const EditOutcome& outcome, QTextStream& out, QTextStream& err);

} // namespace cmcheck
