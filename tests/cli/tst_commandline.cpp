/*
 * Checks the command line from the parser up to complete runs of the commands. The first group
 * calls parseCommandLine with a small option table and compares operands and option values. The
 * others run whole commands in temporary folders and look at the exit code, both output streams
 * and what is left on disk. Between them they pin three exit codes: 0 for success, 1 when output
 * cannot be written and 2 for a call that cannot be used.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "cli/commandline.h"
#include "clirun.h"
#include "pngfixtures.h"
#include "probeprinter.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // How the arguments of a command are read, whatever the command.
    struct ReadCase {
        const char* name;
        QStringList args;
        // In the order given, with the options and the -- separator taken out.
        QStringList operands;
        QStringList values; // "--name=value" for every option given, sorted; "--name" for a flag
    };

    CMCHECK_PRINT_AS_NAME(ReadCase)

    class CommandLineReads : public testing::TestWithParam<ReadCase> { };

    TEST_P(CommandLineReads, OptionsAndOperandsInAnyOrder)
    {
        // The option with a description takes a value, while the one with an empty description is
        // a flag. --help is not in the table, yet one case expects it to be read, so the parser
        // has to know it by itself.
        static constexpr std::array OPTIONS {
            CliOption { u"--format", u"a format" },
            CliOption { u"--match", {} },
        };
        const CommandLine line = parseCommandLine(GetParam().args, OPTIONS);
        EXPECT_EQ(line.error, QString());
        EXPECT_EQ(line.operands, GetParam().operands);
        QStringList values;
        // Writes each option back as one text so that a plain list can be compared. A flag is
        // stored with an empty value and appears as its name alone.
        for (auto it = line.values.cbegin(); it != line.values.cend(); ++it)
            values << (it.value().isEmpty() ? it.key() : it.key() + u'=' + it.value());
        // Sorting keeps the comparison independent of the order in which the container yields its
        // keys.
        values.sort();
        EXPECT_EQ(values, GetParam().values);
    }

    // An option with = is split at the first one, so --format=--x has the value --x, and a value
    // may itself hold an equals sign. Just two dashes mark an option, which lets -21 pass as an
    // operand. After a lone -- even --format is an operand.
    INSTANTIATE_TEST_SUITE_P(Cases, CommandLineReads,
        testing::Values(
            ReadCase { "value_after_a_space", { "d", "--format", "csv" }, { "d" }, { "--format=csv" } },
            ReadCase { "value_after_an_equals_sign_before_the_operand", { "--format=csv", "d" }, { "d" },
                { "--format=csv" } },
            ReadCase { "a_value_starting_with_dashes_written_with_equals", { "--format=--x", "d" }, { "d" },
                { "--format=--x" } },
            ReadCase { "a_value_holding_an_equals_sign", { "--format", "a=b" }, {}, { "--format=a=b" } },
            ReadCase { "flag_between_operands", { "a", "--match", "b" }, { "a", "b" }, { "--match" } },
            ReadCase { "the_last_of_a_repeated_option_counts", { "--format", "csv", "--format=json" }, {},
                { "--format=json" } },
            ReadCase { "double_dash_ends_the_options", { "--match", "--", "--format", "-" },
                { "--format", "-" }, { "--match" } },
            ReadCase { "a_single_dash_is_an_operand", { "add", "-21", "-x" }, { "add", "-21", "-x" }, {} },
            ReadCase { "help_is_known_to_every_command", { "--help" }, {}, { "--help" } }),
        caseName<ReadCase>);

    // A call that cannot be used: exit code 2, a message saying why, and nothing done.
    struct BadCall {
        const char* name;
        QStringList args; // {DIR}: a folder holding a.png, {FILE}: that picture, {DATA}: an empty data folder
        // Further lines, such as a usage text, are not compared.
        const char* message; // the first line on stderr, with the same stand-ins
    };

    CMCHECK_PRINT_AS_NAME(BadCall)

    class CliRefuses : public testing::TestWithParam<BadCall> { };

    TEST_P(CliRefuses, WithAClearMessageAndExitCode2TouchingNothing)
    {
        QTemporaryDir dir;
        // Apart from the picture folder, so that a stray data file and a stray output file are
        // noticed separately.
        QTemporaryDir data;
        PngFixture picture;
        picture.width = 30;
        picture.height = 20;
        const QString file = writeFixture(dir.path(), "a.png", writePng(picture));
        // Takes its text by value because replace changes the string in place. Arguments and
        // expected message both go through it, so a message can quote the temporary paths, which
        // differ from run to run.
        const auto fill = [&](QString text) {
            return text.replace("{DIR}", dir.path()).replace("{FILE}", file).replace("{DATA}", data.path());
        };
        QStringList args;
        for (const QString& arg : GetParam().args)
            args << fill(arg);

        const CliRun run = runCliWith(args);
        EXPECT_EQ(run.code, 2);
        // A refusal must go to stderr alone, so that a script reading stdout gets nothing it could
        // take for a result.
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(run.err.section(u'\n', 0, 0), fill(GetParam().message));
        // An output file such as {DIR}/q.csv, created before the arguments were fully checked,
        // would show up here beside a.png.
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "a.png" });
        EXPECT_TRUE(QDir(data.path()).isEmpty()) << "a refused call creates no data file";
    }

    // Several cases pin how options take values. In "sort --square-to {DIR}" the folder belongs to
    // the option, so no folder to sort remains. An argument that starts with -- is not taken as
    // the value of the option before it; the message names the form with = for that. Prices
    // separate text that is no number, such as abc or 12,5, from a number below 0, such as -1. The
    // count in a sizes message leaves out the action: "add a 1 2" has 3 arguments.
    INSTANTIATE_TEST_SUITE_P(Cases, CliRefuses,
        testing::Values(BadCall { "no_command", {}, "usage: cmcheck-cli <command> [arguments]" },
            BadCall { "unknown_command", { "measure", "x" }, "cmcheck-cli: unknown command 'measure'" },
            BadCall { "probe_without_a_file", { "probe" }, "cmcheck-cli probe: no file given" },
            BadCall { "probe_unknown_option", { "probe", "--all", "{FILE}" },
                "cmcheck-cli probe: unknown option '--all'" },
            BadCall { "scan_without_a_folder", { "scan" }, "cmcheck-cli scan: no folder given" },
            BadCall { "scan_two_folders", { "scan", "{DIR}", "{DIR}" },
                "cmcheck-cli scan: more than one folder given: '{DIR}'" },
            BadCall { "scan_missing_folder", { "scan", "{DIR}/missing" },
                "cmcheck-cli scan: no such folder: {DIR}/missing" },
            BadCall { "scan_a_file_for_a_folder", { "scan", "{FILE}" },
                "cmcheck-cli scan: no such folder: {FILE}" },
            BadCall { "scan_unknown_option", { "scan", "--fast", "{DIR}" },
                "cmcheck-cli scan: unknown option '--fast'" },
            BadCall { "scan_unknown_option_with_a_value", { "scan", "{DIR}", "--fast=yes" },
                "cmcheck-cli scan: unknown option '--fast'" },
            BadCall { "scan_unknown_format", { "scan", "{DIR}", "--format", "xml" },
                "cmcheck-cli scan: unknown format 'xml': use tsv, csv or json" },
            BadCall { "scan_format_without_a_value", { "scan", "{DIR}", "--format" },
                "cmcheck-cli scan: --format needs a value: tsv, csv or json" },
            BadCall { "scan_price_without_a_value", { "scan", "{DIR}", "--price-per-m2" },
                "cmcheck-cli scan: --price-per-m2 needs a price" },
            BadCall { "scan_price_that_is_no_number", { "scan", "{DIR}", "--price-per-m2", "abc" },
                "cmcheck-cli scan: 一平米价格“abc”不是有效的数字。" },
            BadCall { "list_price_with_a_comma",
                { "list", "{DIR}", "--output", "{DIR}/l.csv", "--price-per-m2=12,5", "--data-dir={DATA}" },
                "cmcheck-cli list: 一平米价格“12,5”不是有效的数字。" },
            BadCall { "quote_negative_price",
                { "quote", "{DIR}", "--output", "{DIR}/q.csv", "--price-per-m2=-1", "--data-dir={DATA}" },
                "cmcheck-cli quote: 一平米价格“-1”不能小于0。" },
            BadCall { "scan_empty_data_folder", { "scan", "{DIR}", "--data-dir=" },
                "cmcheck-cli scan: --data-dir needs a directory" },
            BadCall { "scan_data_folder_swallowing_the_next_option",
                { "scan", "{DIR}", "--data-dir", "--match" },
                "cmcheck-cli scan: --data-dir needs a directory, not the option '--match' "
                "(write --data-dir=--match for a value that starts with --)" },
            BadCall { "scan_flag_with_a_value", { "scan", "{DIR}", "--match=yes", "--data-dir={DATA}" },
                "cmcheck-cli scan: --match takes no value" },
            BadCall { "scan_tolerance_with_a_unit", { "scan", "{DIR}", "--match", "--tolerance-mm", "1mm" },
                "cmcheck-cli scan: --tolerance-mm needs a plain decimal number, such as 1.5" },
            BadCall { "scan_negative_threshold", { "scan", "{DIR}", "--readiness", "--good-ppi=-5" },
                "cmcheck-cli scan: --good-ppi needs a plain decimal number, such as 1.5" },
            BadCall { "sort_without_a_folder", { "sort", "--square-to", "{DIR}" },
                "cmcheck-cli sort: no folder given" },
            BadCall { "sort_without_a_destination", { "sort", "{DIR}" },
                "cmcheck-cli sort: no destination given: use --landscape-to, --portrait-to, --square-to or "
                "--by-size-to" },
            BadCall { "sort_by_size_and_by_orientation_at_once",
                { "sort", "{DIR}", "--by-size-to", "{DIR}", "--square-to", "{DIR}" },
                "cmcheck-cli sort: --by-size-to cannot go with an orientation's folder" },
            BadCall { "sort_by_size_to_a_missing_folder",
                { "sort", "{DIR}", "--by-size-to", "{DIR}/missing" },
                "cmcheck-cli sort: no such folder: {DIR}/missing" },
            BadCall { "quote_without_an_output", { "quote", "{DIR}" },
                "cmcheck-cli quote: no --output file given" },
            BadCall { "quote_to_a_file_of_no_known_kind", { "quote", "{DIR}", "--output", "{DIR}/q.doc" },
                "cmcheck-cli quote: cannot tell the format of '{DIR}/q.doc' from its extension: use "
                "--format" },
            BadCall { "quote_in_an_unknown_format",
                { "quote", "{DIR}", "--output", "{DIR}/q", "--format", "odt" },
                "cmcheck-cli quote: unknown format 'odt'" },
            BadCall { "quote_of_a_missing_folder", { "quote", "{DIR}/missing", "--output", "{DIR}/q.csv" },
                "cmcheck-cli quote: no such folder: {DIR}/missing" },
            BadCall { "list_as_pdf", { "list", "{DIR}", "--output", "{DIR}/list.pdf" },
                "cmcheck-cli list: a list is written as xlsx or csv" },
            BadCall { "sort_destination_without_a_value", { "sort", "{DIR}", "--portrait-to" },
                "cmcheck-cli sort: --portrait-to needs a folder" },
            BadCall { "sort_destination_swallowing_the_next_option",
                { "sort", "{DIR}", "--landscape-to", "--portrait-to", "{DIR}" },
                "cmcheck-cli sort: --landscape-to needs a folder, not the option '--portrait-to' "
                "(write --landscape-to=--portrait-to for a value that starts with --)" },
            BadCall { "sort_missing_destination", { "sort", "{DIR}", "--square-to", "{DIR}/missing" },
                "cmcheck-cli sort: no such folder: {DIR}/missing" },
            BadCall { "sort_missing_folder", { "sort", "{DIR}/missing", "--square-to", "{DIR}" },
                "cmcheck-cli sort: no such folder: {DIR}/missing" },
            BadCall { "sort_unknown_option", { "sort", "{DIR}", "--move-to", "{DIR}" },
                "cmcheck-cli sort: unknown option '--move-to'" },
            BadCall { "sizes_without_an_action", { "sizes", "--data-dir={DATA}" },
                "cmcheck-cli sizes: no action given" },
            BadCall { "sizes_unknown_action", { "sizes", "show", "--data-dir={DATA}" },
                "cmcheck-cli sizes: unknown action 'show'" },
            BadCall { "sizes_add_short_of_a_price", { "sizes", "add", "a", "1", "2", "--data-dir={DATA}" },
                "cmcheck-cli sizes: add takes 4 arguments, got 3" },
            BadCall { "sizes_modify_short_of_a_price",
                { "sizes", "modify", "a", "b", "1", "2", "--data-dir={DATA}" },
                "cmcheck-cli sizes: modify takes 5 arguments, got 4" },
            BadCall { "sizes_delete_without_a_name", { "sizes", "delete", "--data-dir={DATA}" },
                "cmcheck-cli sizes: delete takes 1 arguments, got 0" },
            BadCall { "sizes_list_with_an_operand", { "sizes", "--data-dir", "{DATA}", "list", "extra" },
                "cmcheck-cli sizes: list takes 0 arguments, got 1" },
            BadCall { "sizes_data_folder_without_a_value", { "sizes", "list", "--data-dir" },
                "cmcheck-cli sizes: --data-dir needs a directory" },
            BadCall { "sizes_data_folder_swallowing_the_next_option",
                { "sizes", "list", "--data-dir", "--match" },
                "cmcheck-cli sizes: --data-dir needs a directory, not the option '--match' "
                "(write --data-dir=--match for a value that starts with --)" },
            BadCall { "sizes_unknown_option", { "sizes", "list", "--verbose", "--data-dir={DATA}" },
                "cmcheck-cli sizes: unknown option '--verbose'" },
            BadCall { "price_two_values", { "price", "1", "2", "--data-dir={DATA}" },
                "cmcheck-cli price: too many arguments" }),
        caseName<BadCall>);

    TEST(CliHelp, EveryCommandPrintsItsUsageAndExits0)
    {
        for (const char* command : { "probe", "scan", "sort", "quote", "list", "sizes", "price" }) {
            // Most of these commands refuse a call without operands, as the cases above show, so
            // --help has to be answered before the operands are checked.
            const CliRun run = runCliWith({ command, "--help" });
            EXPECT_EQ(run.code, 0) << command;
            // Help that was asked for is a result and goes to stdout, with stderr left empty,
            // unlike the usage line of a refused call.
            EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: cmcheck-cli %1").arg(command)))
                << run.out.toStdString();
            EXPECT_EQ(run.err, QString());
        }
    }

    // Commands that only read create no data file in a fresh data folder; scan then says that no
    // size table was found there and lists every picture without a standard size.
    TEST(CliReadOnlyCommands, LeaveAFreshDataFolderEmpty)
    {
        QTemporaryDir dir;
        QTemporaryDir data;
        // No resolution is set, so the picture counts as 96 dpi: 30 pixels are 0.79 cm and 20
        // pixels are 0.53 cm. At 10 per square metre that costs 0.79 * 0.53 / 10000 * 10 =
        // 0.0004187, which the second call below looks for by its first digits.
        PngFixture picture;
        picture.width = 30;
        picture.height = 20;
        writeFixture(dir.path(), "a.png", writePng(picture));
        // The message shows the folder with the platform's own separators, so the expected text
        // has to convert the path in the same way.
        const QString noTable = "no size table found in " + QDir::toNativeSeparators(data.path())
            + ": every picture is listed as having no standard size\n";
        // With --match alone the size name is followed by an empty cost cell, hence the tab before
        // the line end. With a price the cost follows the size name, and the expected text stops
        // partway through the number.
        const struct {
            QStringList args;
            const char* columns; // in the picture's row; empty: not a scan
            QString warning;
        } calls[] {
            { { "scan", dir.path(), "--match", "--data-dir", data.path() }, "\t未设置此尺寸\t\n",
                "cmcheck-cli scan: " + noTable },
            { { "scan", dir.path(), "--price-per-m2=10", "--data-dir", data.path() },
                "\t未设置此尺寸\t0.000418", "cmcheck-cli scan: " + noTable },
            { { "sizes", "list", "--data-dir", data.path() }, "", "cmcheck-cli sizes: " + noTable },
            { { "price", "--data-dir", data.path() }, "", "" },
        };
        for (const auto& call : calls) {
            const CliRun run = runCliWith(call.args);
            EXPECT_EQ(run.code, 0) << call.args.join(' ').toStdString();
            // An empty expected text is contained in any string, so the sizes and price calls pass
            // this line whatever they print; the same holds for the warning of the price call.
            EXPECT_TRUE(run.out.contains(call.columns)) << run.out.toStdString();
            EXPECT_TRUE(run.err.contains(call.warning)) << run.err.toStdString();
            // The calls share one data folder, so it is checked after each of them; a file left
            // behind is then blamed on the command that made it.
            EXPECT_TRUE(QDir(data.path()).isEmpty()) << call.args.join(' ').toStdString();
        }
    }

    // Output that does not reach its file is a failure, whichever command wrote it.
    TEST(CliOutput, ThatCannotBeWrittenIsAFailureWithExitCode1)
    {
        // /dev/full is a Linux device that opens normally but fails each write as if the disk were
        // full. Where it does not exist the test is skipped rather than failed.
        if (!QFileInfo::exists("/dev/full"))
            GTEST_SKIP() << "no /dev/full here";
        QTemporaryDir dir;
        QTemporaryDir data;
        const QString file = writeFixture(dir.path(), "a.txt", "x");
        // The commands cover two scan formats as well as probe and sizes list, since each of them
        // produces its output in its own way.
        for (const QStringList& args : { QStringList { "probe", file }, QStringList { "scan", dir.path() },
                 QStringList { "scan", dir.path(), "--format=json" },
                 QStringList { "sizes", "list", "--data-dir", data.path() } }) {
            // Opened anew for each command, so an error state left by one write does not carry
            // over to the next.
            QFile full("/dev/full");
            ASSERT_TRUE(full.open(QIODevice::WriteOnly));
            // QTextStream buffers what it is given, so a short output reaches the device only when
            // flushed. runCli therefore has to flush and check the stream before it returns;
            // otherwise the failed write would come too late for the exit code.
            QTextStream out(&full);
            QString errText;
            QTextStream err(&errText);
            // Calls runCli directly because the output stream has to be the failing device.
            EXPECT_EQ(runCli(args, out, err), 1) << args.join(' ').toStdString();
            err.flush();
            // The message ties the exit code to the failed output and not to some other error of
            // the command.
            EXPECT_TRUE(errText.contains(": the output could not be written completely"))
                << errText.toStdString();
        }
    }

} // namespace
} // namespace cmcheck::test
