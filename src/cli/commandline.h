#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextStream>

#include <span>

namespace cmcheck {

// One option of a command: a flag (`--match`) or an option with a value (`--format csv` or
// `--format=csv`).
struct CliOption {
    QStringView name; // with its leading "--"
    QStringView
        needs; // what the value is, as in "--format needs a value: tsv, csv or json"; empty for a flag
};

// A command's arguments read against its options. Options may stand before, between or after
// the operands; `--` ends the options; the last of a repeated option counts.
struct CommandLine {
    QStringList operands;
    QHash<QString, QString> values; // by option name; a flag holds an empty value
    QString error; // set when the arguments cannot be used

    [[nodiscard]] bool has(QStringView name) const { return values.contains(name.toString()); }
    [[nodiscard]] QString value(QStringView name) const { return values.value(name.toString()); }
};

// Every argument that starts with "--" is an option and must be one of options (or --help). A
// value is never empty and never starts with "--" unless it is written `--name=--value`, so a
// forgotten value does not swallow the next option.
[[nodiscard]] CommandLine parseCommandLine(const QStringList& args, std::span<const CliOption> options);

struct CliCommand;

// Where a command writes, where the program is, and which command runs.
struct CliContext {
    QTextStream& out;
    QTextStream& err;
    QString programDir; // where the data files live when it is writable
    const CliCommand& command;

    // Says "cmcheck-cli COMMAND: problem" and the command's usage on err; gives EXIT_USAGE.
    [[nodiscard]] int usageError(const QString& problem) const;
    // Says "cmcheck-cli COMMAND: problem" on err, without the usage.
    void complain(const QString& problem) const;
};

// One command of cmcheck-cli: its name, usage, options and what runs it.
struct CliCommand {
    QStringView name;
    const char* usage; // one or more "usage: cmcheck-cli NAME ..." lines, each ending in '\n'
    std::span<const CliOption> options;
    int (*run)(const CommandLine& line, const CliContext& cli);
};

} // namespace cmcheck
