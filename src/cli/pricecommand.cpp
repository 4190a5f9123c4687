#include "clirunner.h"
#include "commands.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"

#include <array>

namespace cmcheck {

namespace {

    constexpr std::array PRICE_OPTIONS { DATA_DIR_OPTION };

    int runPriceCommand(const CommandLine& line, const CliContext& cli)
    {
        if (line.operands.size() > 1)
            return cli.usageError(QStringLiteral("too many arguments"));
        SizeListModel sizes;
        SizeTableEditor editor(sizes, dataDirOf(line, cli));
        // Printing the price only reads; storing it starts as the window does.
        EditOutcome outcome = line.operands.isEmpty() ? editor.load() : editor.start();
        if (line.operands.isEmpty()) {
            if (outcome.ok)
                cli.out << outcome.price.value_or(QString()) << '\n';
        } else {
            outcome.append(editor.savePrice(line.operands.first()));
        }
        return finishDataCommand(outcome, cli.out, cli.err);
    }

} // namespace

const CliCommand PRICE_COMMAND { u"price", "usage: cmcheck-cli price [VALUE] [--data-dir DIR]\n",
    PRICE_OPTIONS, runPriceCommand };

} // namespace cmcheck
