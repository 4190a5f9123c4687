#include "clirunner.h"

#include "commands.h"

namespace cmcheck {

namespace {

    const char* const USAGE
        = "usage: cmcheck-cli <command> [arguments]\n"
          "\n"
          "commands:\n"
          "  probe FILE...   pixel size, resolution and pixel format of each file\n"
          "  scan DIR [--format tsv|csv|json]\n"
          "                  every file below DIR with its print size, in scan order\n"
          "  sizes list      the standard sizes, one tab-separated line each, in file order\n"
          "  sizes add NAME WIDTH HEIGHT PRICE\n"
          "  sizes modify OLD-NAME NAME WIDTH HEIGHT PRICE\n"
          "  sizes delete NAME\n"
          "  sizes import FILE.csv\n"
          "                  rows of name, width, height, price; all of them or none\n"
          "  price [VALUE]   print or store the price per square metre\n"
          "  (sizes and price take --data-dir DIR; default: where cmcheck keeps its data)\n";

} // namespace

int runCli(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programDir)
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
    if (command == u"sizes")
        return runSizesCommand(rest, programDir, out, err);
    if (command == u"price")
        return runPriceCommand(rest, programDir, out, err);
    err << "cmcheck-cli: unknown command '" << command << "'\n\n" << USAGE;
    return EXIT_USAGE;
}

} // namespace cmcheck
