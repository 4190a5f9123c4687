#pragma once

#include "cli/clirunner.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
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

// Runs the real program, as a script runs it: cmcheck-cli hands some commands to cmcheck-quote.
inline CliRun runProgram(const QString& program, const QStringList& args)
{
    QProcess cli;
    cli.start(program, args);
    CliRun run;
    if (!cli.waitForFinished(60'000))
        return run;
    run.code = cli.exitCode();
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    // Qt's own notes about the machine (a missing XDG_RUNTIME_DIR) are not the command's.
    const QStringList lines = QString::fromUtf8(cli.readAllStandardError()).split(u'\n');
    for (const QString& line : lines) {
        if (!line.startsWith(u"QStandardPaths:"))
            run.err += line + u'\n';
    }
    run.err.chop(1);
    return run;
}

// The same with the output going to a file, as cmcheck-cli's standard output does (a command
// may write a file's bytes itself), read back as UTF-8.
inline CliRun runCliToFile(const QStringList& args)
{
    CliRun run;
    QTemporaryFile file;
    if (!file.open())
        return run;
    QTextStream out(&file);
    QTextStream err(&run.err);
    run.code = runCli(args, out, err);
    out.flush();
    err.flush();
    file.seek(0);
    run.out = QString::fromUtf8(file.readAll());
    return run;
}

} // namespace cmcheck::test
