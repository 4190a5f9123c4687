#pragma once

#include "cli/clirunner.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace cmcheck::test {

// What one cmcheck-cli command gave: its exit code and everything it wrote.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs a cmcheck-cli command in-process, as `cmcheck-cli ARGS...` would.
inline CliRun runCliWith(const QStringList& args)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = runCli(args, out, err);
    out.flush();
    err.flush();
    return run;
}

} // namespace cmcheck::test
