#pragma once

#include <QStringList>
#include <QStringView>
#include <QTextStream>

#include <functional>
#include <optional>

namespace cmcheck {

struct EditOutcome;

// `probe FILE...`: one tab-separated line per file.
[[nodiscard]] int runProbeCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `scan DIR [--format tsv|csv|json] [--match] [--price-per-m2 P] [--orientation] [--data-dir DIR]`:
// one row per file of the folder tree, in scan order; optionally with the standard-size check,
// the cost of every row and each picture's orientation.
[[nodiscard]] int runScanCommand(
    const QStringList& args, QTextStream& out, QTextStream& err, const QString& programDir = {});

// `sort DIR [--landscape-to A] [--portrait-to B] [--square-to C]`: sorts the pictures of the
// folder tree by orientation and copies each asked-for orientation into its folder.
[[nodiscard]] int runSortCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `sizes list|add|modify|delete|import ... [--data-dir DIR]`: the size table, edited as the
// window edits it.
[[nodiscard]] int runSizesCommand(
    const QStringList& args, const QString& programDir, QTextStream& out, QTextStream& err);

// `price [VALUE] [--data-dir DIR]`: prints or stores the price per square metre.
[[nodiscard]] int runPriceCommand(
    const QStringList& args, const QString& programDir, QTextStream& out, QTextStream& err);

// Whether arg is the option name, given as "--name" or "--name=VALUE".
[[nodiscard]] bool isOption(const QString& arg, QStringView name);

// The value of the option name at args[i], given as "--name=VALUE" or as "--name VALUE" (i then
// moves on to the value); none when the value is missing.
[[nodiscard]] std::optional<QString> optionValue(const QStringList& args, qsizetype& i, QStringView name);

// Takes the option at args[i], with its value (moving i on); false when the command has no such
// option. Sets error when the option cannot be used.
using OptionReader = std::function<bool(const QStringList& args, qsizetype& i, QString& error)>;

// The arguments of a command on one folder: options, each taken by readOption, and exactly one
// folder; `--` ends the options. The first problem ends the reading.
struct FolderCommandLine {
    QString folder;
    QString error; // set when the arguments cannot be used
};
[[nodiscard]] FolderCommandLine parseFolderCommandLine(
    const QStringList& args, const OptionReader& readOption);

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
