/*
 * Runs the sizes command: prints the size table as tab-separated text, or changes it by adding,
 * modifying, deleting, importing or taking in a preset. runSizesCommand first settles what it can
 * without the data directory, namely the action, the operand count, the CSV, the preset name and
 * the typed numbers. Only then does it build the model and its editor, which does the loading and
 * the changes. Both paths end in finishDataCommand, which turns the EditOutcome into output lines
 * and an exit code.
 */
#include "clirunner.h"
#include "commands.h"
#include "data/boundedfile.h"
#include "data/datamessages.h"
#include "data/sizecsv.h"
#include "data/sizelistmodel.h"
#include "data/sizepresets.h"
#include "data/sizetableeditor.h"
#include "tsvfield.h"

#include <QDir>

#include <array>
#include <variant>

namespace cmcheck {

namespace {

    const char* const SIZES_USAGE
        = "usage: cmcheck-cli sizes list [--data-dir DIR]\n"
          "       cmcheck-cli sizes add NAME WIDTH HEIGHT PRICE [--data-dir DIR]\n"
          "       cmcheck-cli sizes modify OLD-NAME NAME WIDTH HEIGHT PRICE [--data-dir DIR]\n"
          "       cmcheck-cli sizes delete NAME [--data-dir DIR]\n"
          "       cmcheck-cli sizes import FILE.csv [--data-dir DIR]\n"
          "       cmcheck-cli sizes preset 照片冲印|证件照|国际纸张 [--data-dir DIR]\n";

    // One caption line, then one line per row in model order. The cells go through tsvField, so a
    // tab inside a name becomes a space and the line keeps its four columns.
    void printList(const SizeListModel& sizes, QTextStream& out)
    {
        out << DataMessage::SIZE_LIST_CAPTIONS.join(u'\t') << '\n';
        for (int row = 0; row < sizes.rowCount(); ++row) {
            const SizeTexts texts = sizes.texts(row);
            out << tsvField(texts.name) << '\t' << tsvField(texts.width) << '\t' << tsvField(texts.height)
                << '\t' << tsvField(texts.price) << '\n';
        }
    }

} // namespace

// Prints the outcome's messages in order and returns its exit code. It stands outside the unnamed
// namespaces, so it has external linkage. With no messages nothing is printed, and the exit code
// still follows outcome.ok.
int finishDataCommand(const EditOutcome& outcome, QTextStream& out, QTextStream& err)
{
    for (qsizetype i = 0; i < outcome.messages.size(); ++i) {
        // A message reaches out only when the whole outcome succeeded and the message itself is of
        // kind Done. After a failed change even a Done message goes to err, so a script reading
        // out does not take it for a success.
        const bool confirmation = outcome.ok && outcome.kindOf(i) == OutcomeKind::Done;
        (confirmation ? out : err) << outcome.messages[i] << '\n';
    }
    return outcome.ok ? EXIT_OK : EXIT_FAILED;
}

namespace {

    constexpr std::array SIZES_OPTIONS { DATA_DIR_OPTION };

    int runSizesCommand(const CommandLine& line, const CliContext& cli)
    {
        QTextStream& out = cli.out;
        QTextStream& err = cli.err;
        if (line.operands.isEmpty())
            return cli.usageError(QStringLiteral("no action given"));
        const QString action = line.operands.first();
        const QStringList operands = line.operands.mid(1);
        // How many operands must follow the action, with -1 for an action that is not known. The
        // code below indexes operands without checking again and relies on this count: modify
        // reads operands[0] to operands[4], so it needs 5.
        const qsizetype expected = action == u"list"                            ? 0
            : action == u"add"                                                  ? 4
            : action == u"modify"                                               ? 5
            : action == u"delete" || action == u"import" || action == u"preset" ? 1
                                                                                : -1;
        if (expected < 0)
            return cli.usageError(QStringLiteral("unknown action '%1'").arg(action));
        // Example: "sizes add A 10 15" leaves three operands where add needs four, so it is
        // refused; too many are refused as well.
        if (operands.size() != expected)
            return cli.usageError(QStringLiteral("%1 takes %2 arguments, got %3")
                                      .arg(action)
                                      .arg(expected)
                                      .arg(operands.size()));

        // The file to import is read and checked before any data file is touched.
        QList<SizeTexts> imported;
        if (action == u"import") {
            const QString csvPath = QDir::toNativeSeparators(operands[0]);
            const BoundedRead csv = readBoundedFile(operands[0], CSV_IMPORT_CAP);
            if (!csv.isRead()) {
                err << DataMessage::importUnreadable(csvPath, csv.reason) << '\n';
                return EXIT_FAILED;
            }
            const SizeCsv read = readSizeCsv(csv.bytes, csvPath);
            // A problem text refuses the whole import: imported is filled only when problem is
            // empty.
            if (!read.problem.isEmpty()) {
                err << read.problem << '\n';
                return EXIT_FAILED;
            }
            imported = read.sizes;
        }

        const SizePreset* preset = nullptr;
        if (action == u"preset") {
            preset = findSizePreset(operands[0]);
            // preset stays null for the other actions. It is dereferenced only in the last branch
            // below, which no other action reaches, so this check is what keeps that valid.
            if (preset == nullptr)
                return cli.usageError(QStringLiteral("unknown preset '%1' (one of: %2)")
                                          .arg(operands[0], sizePresetNames().join(u", ")));
        }

        // So are the numbers of a size to add or modify.
        const SizeTexts typed = action == u"add"
            ? SizeTexts { operands[0], operands[1], operands[2], operands[3] }
            : action == u"modify" ? SizeTexts { operands[1], operands[2], operands[3], operands[4] }
                                  : SizeTexts {};
        if (action == u"add" || action == u"modify") {
            // sizeRecord gives either a record or a refusal text. get_if yields null for a record,
            // so the block runs only for a refusal. The record itself is dropped, since the editor
            // is given the typed texts.
            if (const auto record = sizeRecord(typed); const auto* refusal = std::get_if<QString>(&record)) {
                err << *refusal << '\n';
                return EXIT_FAILED;
            }
        }

        // Declared before the editor that works on it, so it is destroyed after it.
        SizeListModel sizes;
        SizeTableEditor editor(sizes, dataDirOf(line, cli));
        if (action == u"list") {
            // Listing calls load and skips the start step that the changes below go through.
            const EditOutcome outcome = editor.load();
            // A missing table is complained about but leaves outcome.ok alone, so the exit code is
            // still EXIT_OK.
            if (outcome.ok && !editor.hasSizeTable())
                cli.complain(noSizeTable(editor.dataDir()));
            // Printed even when load failed: the caption line still comes out, ahead of the
            // messages and the failing exit code.
            printList(sizes, out);
            return finishDataCommand(outcome, out, err);
        }
        // Every change starts as the window does, making the files it needs. What that finds wrong
        // with the settings file is said but decides nothing: the exit code says whether the
        // change reached the size table.
        EditOutcome outcome;
        outcome.appendNotes(editor.start());
        if (action == u"add")
            outcome.append(editor.add(typed));
        else if (action == u"modify")
            outcome.append(editor.modify(operands[0], typed));
        else if (action == u"delete")
            outcome.append(editor.remove(operands[0]));
        else if (action == u"import")
            outcome.append(editor.importSizes(imported));
        else
            outcome.append(editor.addPreset(preset->sizes));
        return finishDataCommand(outcome, out, err);
    }

} // namespace

const CliCommand SIZES_COMMAND { u"sizes", SIZES_USAGE, SIZES_OPTIONS, runSizesCommand };

} // namespace cmcheck
