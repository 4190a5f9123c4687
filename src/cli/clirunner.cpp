/*
 * Turns an argument list into one command's run and an exit code. The first argument picks the
 * command, from the built-in table or from those added at start through installCommand; the rest
 * is parsed against that command's own options and handed to its run function with the two
 * streams. Whatever the command returns, its output is then flushed and checked, and a failed
 * write overrides the result. The standard-stream entry point only supplies the streams around
 * this and flushes them at the end.
 */
#include "clirunner.h"

#include "commandline.h"
#include "commands.h"
#include "standardstreams.h"

#include <QFileDevice>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace cmcheck {

namespace {

    // Shown whole for general help, for a call without arguments and for an unknown command; a
    // command's own --help prints its CliCommand::usage instead, so a changed option has to be
    // described in both. prepare is listed here although it is reached only through
    // installCommand.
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
          "                  --tolerance-mm T, --rotated: match sizes within T mm, or turned\n"
          "                  --readiness: the columns 分辨率来源, 印刷精度, 清晰度 and 建议尺寸\n"
          "                  --good-ppi N, --min-ppi N: the thresholds of 清晰 and 可用\n"
          "                  (options not given come from cmcheck.ini of the data folder)\n"
          "  sort DIR [--landscape-to A] [--portrait-to B] [--square-to C]\n"
          "                  copy the landscape, portrait and square pictures below DIR into\n"
          "                  folders; nothing is overwritten (exit 1 when a copy failed)\n"
          "  sort DIR --by-size-to DEST\n"
          "                  copy every picture into DEST/<size name>/ (unmatched: 未设置此尺寸)\n"
          "                  and write DEST/订单清单.csv\n"
          "  quote DIR --output FILE [--format pdf|xlsx|csv] [--customer NAME] [--price-per-m2 P]\n"
          "                  the quote of every picture below DIR, one print each\n"
          "  list DIR --output FILE.xlsx|FILE.csv [--price-per-m2 P]\n"
          "                  the picture list with every column, matched and priced\n"
          "  sizes list      the standard sizes, one tab-separated line each, in file order\n"
          "  sizes add NAME WIDTH HEIGHT PRICE\n"
          "  sizes modify OLD-NAME NAME WIDTH HEIGHT PRICE\n"
          "  sizes delete NAME\n"
          "  sizes import FILE.csv\n"
          "                  rows of name, width, height, price; all of them or none\n"
          "  sizes preset 照片冲印|证件照|国际纸张\n"
          "                  add a set of common sizes (price 0), skipping names already there\n"
          "  price [VALUE]   print or store the price per square metre\n"
          "  prepare DIR --to DEST [--size NAME | --suggested] [--ppi N] [--quality Q]\n"
          "          [--fit crop|pad] [--job FILE] [--allow-blurry]\n"
          "                  every picture below DIR as a JPEG at its print size's pixels (ppi\n"
          "                  from cmcheck.ini [print], default 300) in DEST/<size name>/, with\n"
          "                  DEST/订单清单.csv; each file proven by the probe (exit 1 when one is\n"
          "                  not, or a picture would print blurry without --allow-blurry)\n"
          "  thumbnail FILE... --output-dir DIR [--size N]\n"
          "                  each picture's thumbnail as the window shows it (longest side N,\n"
          "                  default 256) as DIR/<file name>.png; exit 1 naming any not made\n"
          "  (sizes, price, scan, sort, quote, list and prepare take --data-dir DIR; default:\n"
          "  where cmcheck keeps its data)\n";

    // Every command, in the order of the usage text.
    const std::array COMMANDS {
        &PROBE_COMMAND,
        &SCAN_COMMAND,
        &SORT_COMMAND,
        &QUOTE_COMMAND,
        &LIST_COMMAND,
        &SIZES_COMMAND,
        &PRICE_COMMAND,
        &THUMBNAIL_COMMAND,
    };

    // Commands installed by the program that links what they need (installCommand).
    std::vector<const CliCommand*>& installedCommands()
    {
        // A local static is built on first use, so the list exists however early installCommand is
        // called.
        static std::vector<const CliCommand*> installed;
        return installed;
    }

    // Looks for an exact, case-sensitive match, built-in commands first, and gives null when there
    // is none. Both runCli and installCommand rely on that null.
    const CliCommand* commandNamed(const QString& name)
    {
        for (const CliCommand* command : COMMANDS) {
            if (command->name == name)
                return command;
        }
        for (const CliCommand* command : installedCommands()) {
            if (command->name == name)
                return command;
        }
        return nullptr;
    }

} // namespace

// Only the address is stored, so command must outlive every later runCli. A name that is already
// taken is left as it was, without a message: installing the same command twice keeps one entry,
// and a built-in one cannot be replaced.
void installCommand(const CliCommand& command)
{
    if (commandNamed(command.name.toString()) == nullptr)
        installedCommands().push_back(&command);
}

int runCli(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programDir)
{
    // Handled before the lookup, since neither case names a command. Help that was asked for is a
    // success and goes to out with 0; a call without arguments prints the same text to err with 2,
    // so a script reading the output does not take it for data.
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"-h") {
        (args.isEmpty() ? err : out) << USAGE;
        return args.isEmpty() ? EXIT_USAGE : EXIT_OK;
    }
    const CliCommand* const found = commandNamed(args.first());
    if (found == nullptr) {
        err << "cmcheck-cli: unknown command '" << args.first() << "'\n\n" << USAGE;
        return EXIT_USAGE;
    }
    const CliCommand& command = *found;
    // Holds references to the streams and the command, so it is good only for the length of this
    // call.
    const CliContext cli { out, err, programDir, command };
    // mid(1) drops the command name: of "scan DIR --match", only "DIR --match" is read against
    // scan's options.
    const CommandLine line = parseCommandLine(args.mid(1), command.options);
    // Checked before --help, so arguments that cannot be used give the usage error even when
    // --help stands among them.
    if (!line.error.isEmpty())
        return cli.usageError(line.error);
    if (line.has(u"--help")) {
        out << command.usage;
        return EXIT_OK;
    }
    const int code = command.run(line, cli);
    // A full disk or a closed pipe must not pass for a complete output.
    out.flush();
    // The stream buffers its text, so a failed write may show in the status only after the flush.
    // EXIT_FAILED then replaces the command's own code, even EXIT_OK.
    if (out.status() != QTextStream::Ok) {
        err << "cmcheck-cli " << command.name << ": the output could not be written completely";
        // Only a file device has an error text to add. A stream that writes into a string has no
        // device, and the cast then gives null.
        if (const auto* file = qobject_cast<const QFileDevice*>(out.device()))
            err << " (" << file->errorString() << ')';
        err << '\n';
        return EXIT_FAILED;
    }
    return code;
}

int runCliOnStandardStreams(const QStringList& args, const QString& programDir)
{
    // The devices are declared before the streams so that they are destroyed after them: a
    // QTextStream still flushes to its device in its destructor.
    const std::unique_ptr<QIODevice> outDevice = openStandardStream(stdout);
    const std::unique_ptr<QIODevice> errDevice = openStandardStream(stderr);
    QTextStream out(outDevice.get());
    QTextStream err(errDevice.get());
    const int code = runCli(args, out, err, programDir);
    // runCli flushes out only after a command has run, and never flushes err, so help and error
    // texts may still be buffered here.
    out.flush();
    err.flush();
    return code;
}

} // namespace cmcheck
