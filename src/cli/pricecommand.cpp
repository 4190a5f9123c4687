#include "clirunner.h"
#include "commands.h"
#include "data/datamessages.h"
#include "data/editoutcome.h"
#include "data/numberbox.h"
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
        // Printing the price only reads.
        if (line.operands.isEmpty()) {
            const EditOutcome outcome = editor.load();
            if (outcome.ok)
                cli.out << outcome.price.value_or(QString()) << '\n';
            return finishDataCommand(outcome, cli.out, cli.err);
        }
        // A price that is no number is refused before any data file is touched.
        const QString& price = line.operands.first();
        if (const BoxNumber number
            = readNumberBox(DataMessage::PRICE_PER_SQUARE_METRE_BOX, price, NumberRange::ZeroOrMore);
            !number.value) {
            cli.err << number.refusal << '\n';
            return EXIT_FAILED;
        }
        // Storing it starts as the window does; what that finds wrong with the size table is
        // said but decides nothing: the exit code says whether the price reached the file.
        EditOutcome outcome;
        outcome.appendNotes(editor.start());
        outcome.append(editor.savePrice(price));
        return finishDataCommand(outcome, cli.out, cli.err);
    }

} // namespace

std::optional<QString> pricePerSquareMetreOption(const CommandLine& line, QString& error)
{
    if (!line.has(PRICE_PER_M2_OPTION.name))
        return std::nullopt;
    const BoxNumber number = readNumberBox(DataMessage::PRICE_PER_SQUARE_METRE_BOX,
        line.value(PRICE_PER_M2_OPTION.name), NumberRange::ZeroOrMore);
    if (!number.value) {
        if (error.isEmpty())
            error = number.refusal;
        return std::nullopt;
    }
    return number.text;
}

const CliCommand PRICE_COMMAND { u"price", "usage: cmcheck-cli price [VALUE] [--data-dir DIR]\n",
    PRICE_OPTIONS, runPriceCommand };

} // namespace cmcheck
