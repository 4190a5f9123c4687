#include "clirunner.h"

#include "commands.h"

namespace cmcheck {

namespace {

    const char* const USAGE = "usage: cmcheck-cli <command> [arguments]\n"
                              "\n"
                              "commands:\n"
                              "  probe FILE...   pixel size, resolution and pixel format of each file\n"
                              "  scan DIR [--format tsv|csv|json]\n"
                              "                  every file below DIR with its print size, in scan order\n";

} // namespace

int runCli(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h") {
        (args.isEmpty() ? err : out) << USAGE;
        return args.isEmpty() ? EXIT_USAGE : EXIT_OK;
    }
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == u"probe")
        return runProbeCommand(rest, out, err);
    if (command == u"scan")
        return runScanCommand(rest, out, err);
    err << "cmcheck-cli: unknown command '" << command << "'\n\n" << USAGE;
    return EXIT_USAGE;
}

} // namespace cmcheck
