/*
 * Prints the measurements of each named file in the order given, with a second field of 1 or 0
 * that tells whether the file could be probed.
 */
#include "clirunner.h"
#include "commands.h"
#include "measure/numbertext.h"
#include "measure/pictureprobe.h"
#include "tsvfield.h"

namespace cmcheck {

namespace {

    int runProbeCommand(const CommandLine& line, const CliContext& cli)
    {
        if (line.operands.isEmpty())
            return cli.usageError(QStringLiteral("no file given"));
        QTextStream& out = cli.out;
        for (const QString& path : line.operands) {
            const ProbeResult result = probePicture(path);
            out << tsvField(path) << '\t' << (result.ok ? '1' : '0');
            if (result.ok) {
                out << '\t' << numberToText(result.widthPx) << '\t' << numberToText(result.heightPx) << '\t'
                    << numberToText(result.dpiX) << '\t' << numberToText(result.dpiY) << '\t'
                    << numberToText(result.pixelFormat);
            } else {
                // Five tabs stand for the five missing values, so a failed line has seven fields
                // like a good one.
                out << "\t\t\t\t\t";
            }
            out << '\n';
        }
        // A file that cannot be probed shows in its own line, not in the exit code.
        return EXIT_OK;
    }

} // namespace

const CliCommand PROBE_COMMAND { u"probe", "usage: cmcheck-cli probe FILE...\n", {}, runProbeCommand };

} // namespace cmcheck
