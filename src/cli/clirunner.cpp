#include "clirunner.h"

#include "commands.h"

namespace cmcheck {

namespace {

    const char* const USAGE
        = "usage: cmcheck-cli <command> [arguments]\n"
          "\n"
          "commands:\n"
          "  probe FILE...   pixel size, resolution and pixel format of each file\n"
          "  scan DIR [--format tsv|csv|json] [--match] [--price-per-m2 P] [--orientation]\n"
          "                  every file below DIR with its print size, in scan order;\n"
          "                  --match: the standard size of each picture (column 对应尺寸名称)\n"
          "                  --price-per-m2 P: also the cost of every picture, all counted\n"
          "                  as ticked, the total as the last line on stderr (implies --match)\n"
          "                  --orientation: an extra column 方向 (横, 竖 or 方)\n"
          "  sort DIR [--landscape-to A] [--portrait-to B] [--square-to C]\n"
          "                  copy the landscape, portrait and square pictures below DIR into\n"
          "                  folders; nothing is overwritten (exit 1 when a copy failed)\n"
          "  sizes list      the standard sizes, one tab-separated line each, in file order\n"
          "  sizes add NAME WIDTH HEIGHT PRICE\n"
          "  sizes modify OLD-NAME NAME WIDTH HEIGHT PRICE\n"
          "  sizes delete NAME\n"
          "  sizes import FILE.csv\n"
          "                  rows of name, width, height, price; all of them or none\n"
          "  price [VALUE]   print or store the price per square metre\n"
          "  (sizes, price and scan take --data-dir DIR; default: where cmcheck keeps its data)\n";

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
        return runScanCommand(rest, out, err, programDir);
    if (command == u"sort")
        return runSortCommand(rest, out, err);
    if (command == u"sizes")
        return runSizesCommand(rest, programDir, out, err);
    if (command == u"price")
        return runPriceCommand(rest, programDir, out, err);
    err << "cmcheck-cli: unknown command '" << command << "'\n\n" << USAGE;
    return EXIT_USAGE;
}

} // namespace cmcheck
