#include "clirunner.h"
#include "commands.h"
#include "measure/numbertext.h"
#include "measure/pictureprobe.h"

namespace cmcheck {

int runProbeCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty()) {
        err << "cmcheck-cli probe: no file given\nusage: cmcheck-cli probe FILE...\n";
        return EXIT_USAGE;
    }
    for (const QString& path : args) {
        const ProbeResult result = probePicture(path);
        out << path << '\t' << (result.ok ? '1' : '0');
        if (result.ok) {
            out << '\t' << numberToText(result.widthPx) << '\t' << numberToText(result.heightPx) << '\t'
                << numberToText(result.dpiX) << '\t' << numberToText(result.dpiY) << '\t'
                << numberToText(result.pixelFormat);
        } else {
            out << "\t\t\t\t\t";
        }
        out << '\n';
    }
    return EXIT_OK;
}

} // namespace cmcheck
