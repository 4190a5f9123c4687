#pragma once

#include <QStringList>
#include <QTextStream>

namespace cmcheck {

struct CliCommand;

// Exit codes of cmcheck-cli.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1; // the work could not be done (a data file, a name not found)
inline constexpr int EXIT_USAGE = 2;

// Runs one cmcheck-cli command. args excludes the program name; normal output goes to out,
// messages to err. programDir is the directory of the executable, where the data files live
// when it is writable. Returns the process exit code.
[[nodiscard]] int runCli(
    const QStringList& args, QTextStream& out, QTextStream& err, const QString& programDir = {});

// Adds a command that is not linked into every program (prepare, in cmcheck_cli_prepare): runCli
// finds it from then on. Called at start, before any command runs.
void installCommand(const CliCommand& command);

// runCli on the process's standard output and error, as a program's main() runs it.
[[nodiscard]] int runCliOnStandardStreams(const QStringList& args, const QString& programDir);

} // namespace cmcheck
