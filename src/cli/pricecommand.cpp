#include "clirunner.h"
#include "commands.h"
#include "data/datadirectory.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"

namespace cmcheck {

int runPriceCommand(const QStringList& args, const QString& programDir, QTextStream& out, QTextStream& err)
{
    const DataCommandLine line = parseDataCommandLine(args);
    if (!line.error.isEmpty() || line.operands.size() > 1) {
        err << "cmcheck-cli price: "
            << (line.error.isEmpty() ? QStringLiteral("too many arguments") : line.error)
            << "\nusage: cmcheck-cli price [VALUE] [--data-dir DIR]\n";
        return EXIT_USAGE;
    }
    SizeListModel sizes;
    SizeTableEditor editor(sizes, line.dataDir.isEmpty() ? chooseDataDirectory(programDir) : line.dataDir);
    EditOutcome outcome = editor.start();
    if (line.operands.isEmpty()) {
        if (outcome.ok)
            out << outcome.price.value_or(QString()) << '\n';
    } else {
        outcome.append(editor.savePrice(line.operands.first()));
    }
    return finishDataCommand(outcome, out, err);
}

} // namespace cmcheck
