#pragma once

#include <QStringList>
#include <QTextStream>

namespace cmcheck {

// Exit codes of cmcheck-cli.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_USAGE = 2;

// Runs one cmcheck-cli command. args excludes the program name; normal output goes to out,
// messages to err. Returns the process exit code.
[[nodiscard]] int runCli(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace cmcheck
