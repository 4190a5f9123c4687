/*
 * Turns a folder of pictures into a quote, a picture list or copies sorted by size. Each command
 * checks its arguments first, then has the folder scanned, matched, ticked and priced into a
 * PictureListModel, and passes that model or the order items made from it to the code that writes
 * files. A failure while loading comes back as a finished exit code, which the command returns
 * unchanged. Folder, file count and total go to err, so they do not mix with the confirmations on
 * out.
 */
#include "catalogue/folderscan.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/tickall.h"
#include "clirunner.h"
#include "commands.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "matching/pricing.h"
#include "matching/standardsizecheck.h"
#include "order/orderactions.h"
#include "order/orderitems.h"
#include "order/ordermessages.h"
#include "order/quote.h"
#include "order/quoteexport.h"
#include "order/sheetformat.h"
#include "order/sizecopy.h"
#include "order/studiodetails.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

#include <array>
#include <optional>

namespace cmcheck {

namespace {

    const char* const QUOTE_USAGE = "usage: cmcheck-cli quote DIR --output FILE [--format pdf|xlsx|csv] "
                                    "[--customer NAME] [--price-per-m2 P] [--data-dir DIR]\n";
    const char* const LIST_USAGE
        = "usage: cmcheck-cli list DIR --output FILE.xlsx|FILE.csv [--format xlsx|csv] "
          "[--price-per-m2 P] [--data-dir DIR]\n";

    constexpr CliOption OUTPUT_OPTION { u"--output", u"a file" };
    constexpr CliOption FORMAT_OPTION { u"--format", u"a value: pdf, xlsx or csv" };
    constexpr CliOption CUSTOMER_OPTION { u"--customer", u"a name" };
    constexpr CliOption PRICE_OPTION = PRICE_PER_M2_OPTION;
    constexpr std::array QUOTE_OPTIONS { OUTPUT_OPTION, FORMAT_OPTION, CUSTOMER_OPTION, PRICE_OPTION,
        DATA_DIR_OPTION };
    constexpr std::array LIST_OPTIONS { OUTPUT_OPTION, FORMAT_OPTION, PRICE_OPTION, DATA_DIR_OPTION };

    // The arguments of quote and list.
    struct OrderArguments {
        QString folder;
        QString output;
        // Means something only while error is empty: a format that could not be told leaves Pdf
        // here.
        SheetFormat format = SheetFormat::Pdf;
        QString error; // set when the arguments cannot be used
    };

    // Serves both commands and so lets pdf through for list as well, which turns it away itself.
    // One problem is reported at a time: first the folder, then the output file, then the format.
    OrderArguments readArguments(const CommandLine& line)
    {
        OrderArguments parsed;
        parsed.folder = folderOperand(line, parsed.error);
        parsed.output = line.value(OUTPUT_OPTION.name);
        if (!parsed.error.isEmpty())
            return parsed;
        if (parsed.output.isEmpty()) {
            parsed.error = QStringLiteral("no --output file given");
            return parsed;
        }
        const QString named = line.value(FORMAT_OPTION.name);
        // A named format wins over the extension: `--output a.csv --format xlsx` asks for xlsx. An
        // empty name can only mean that --format was not given, because the parser refuses empty
        // values.
        const std::optional<SheetFormat> format
            = named.isEmpty() ? sheetFormatOfPath(parsed.output) : sheetFormatNamed(named);
        if (format)
            parsed.format = *format;
        else if (named.isEmpty())
            parsed.error = QStringLiteral("cannot tell the format of '%1' from its extension: use --format")
                               .arg(parsed.output);
        else
            parsed.error = QStringLiteral("unknown format '%1'").arg(named);
        return parsed;
    }

    // The folder's pictures as the window holds them after 检查对应尺寸名称, 全部选中 and
    // 计算选中图片成本: every row ticked, matched and priced at --price-per-m2, else at the stored
    // price. An exit code when that could not be done (said on err).
    std::optional<int> loadPriced(
        const CommandLine& line, const CliContext& cli, const QString& folder, PictureListModel& pictures)
    {
        if (!QFileInfo(folder).isDir()) {
            cli.complain(QStringLiteral("no such folder: %1").arg(folder));
            return EXIT_USAGE;
        }
        QString priceError;
        // An empty result stands both for an option not given and for a bad price, so the error
        // text decides between them.
        const std::optional<QString> givenPrice = pricePerSquareMetreOption(line, priceError);
        if (!priceError.isEmpty())
            return cli.usageError(priceError);
        SizeListModel sizes;
        SizeTableEditor editor(sizes, dataDirOf(line, cli));
        // The size table comes before the scan, so a failure here ends the run before the folder
        // is walked.
        const EditOutcome outcome = editor.start();
        if (!outcome.ok)
            return finishDataCommand(outcome, cli.out, cli.err);
        ScanResult scanned = scanFolder(folder);
        cli.err << "folder: " << scanned.folder << '\n' << "files: " << scanned.fileCount << '\n';
        pictures.appendRows(std::move(scanned.rows));
        matchStandardSizes(pictures, sizes);
        // The ticks have a second use after pricing: the callers that build order items ask for
        // the ticked rows only, so a row left unticked would be missing from the quote or the
        // copies.
        tickAll(pictures, true);
        // A price from the command line is used for this run and not stored. When neither it nor a
        // stored price exists, pricing gets an empty text.
        const QString price = givenPrice ? *givenPrice : outcome.price.value_or(QString());
        cli.err << "total: " << priceSelected(pictures, sizes, price).totalText << '\n';
        return std::nullopt;
    }

    int runQuoteCommand(const CommandLine& line, const CliContext& cli)
    {
        const OrderArguments parsed = readArguments(line);
        if (!parsed.error.isEmpty())
            return cli.usageError(parsed.error);
        // Tested before the scan, so a run that cannot write its PDF does not first work through a
        // large folder.
        if (parsed.format == SheetFormat::Pdf && !canWriteQuotePdf()) {
            cli.complain(QStringLiteral("a PDF needs the program's graphics start-up"));
            return EXIT_FAILED;
        }
        PictureListModel pictures;
        // What counts is whether a code is present, not its value; an empty optional means the
        // model is filled.
        if (const std::optional<int> failed = loadPriced(line, cli, parsed.folder, pictures))
            return *failed;

        QuoteBuild build = buildQuote(orderItems(pictures, OrderRows::Ticked));
        // One problem refuses the whole quote: the problems are listed one per line and no file is
        // written.
        if (!build.problems.isEmpty()) {
            cli.err << OrderMessage::QUOTE_REFUSED << '\n' << build.problems.join(u'\n') << '\n';
            return EXIT_FAILED;
        }
        const QString dataDir = dataDirOf(line, cli);
        // The customer name is empty when --customer was not given, and the quote carries the
        // current local date.
        const QuoteFile file { readStudioDetails(dataDir), line.value(CUSTOMER_OPTION.name),
            QDate::currentDate(), parsed.output };
        const EditOutcome written = writeQuoteFileAs(build.quote, file, parsed.format, dataDir);
        const int code = finishDataCommand(written, cli.out, cli.err);
        // Number and total are printed only for a quote that reached its file, so a failed run
        // does not announce a quote number.
        if (written.ok) {
            cli.out << OrderMessage::QUOTE_NUMBER << build.quote.number << '\n'
                    << OrderMessage::TOTAL << "：" << fenToText(build.quote.total) << ' '
                    << OrderMessage::YUAN << '\n';
        }
        return code;
    }

    int runListCommand(const CommandLine& line, const CliContext& cli)
    {
        const OrderArguments parsed = readArguments(line);
        if (!parsed.error.isEmpty())
            return cli.usageError(parsed.error);
        // Also reached without --format, when the extension of the output file says pdf.
        if (parsed.format == SheetFormat::Pdf)
            return cli.usageError(QStringLiteral("a list is written as xlsx or csv"));
        PictureListModel pictures;
        if (const std::optional<int> failed = loadPriced(line, cli, parsed.folder, pictures))
            return *failed;
        return finishDataCommand(writeListFileAs(pictures, parsed.output, parsed.format), cli.out, cli.err);
    }

} // namespace

int runSortBySize(
    const CommandLine& line, const CliContext& cli, const QString& folder, const QString& destination)
{
    // The destination must exist already as well; a mistyped path is refused here, not created.
    for (const QString& needed : { folder, destination }) {
        if (!QFileInfo(needed).isDir()) {
            cli.complain(QStringLiteral("no such folder: %1").arg(needed));
            return EXIT_USAGE;
        }
    }
    // Comes before loading, so a refused destination costs no scan and nothing has been copied
    // yet.
    if (const EditOutcome inside = checkSizeCopyDestination(destination, folder); !inside.ok)
        return finishDataCommand(inside, cli.out, cli.err);
    PictureListModel pictures;
    if (const std::optional<int> failed = loadPriced(line, cli, folder, pictures))
        return *failed;
    const SizeCopyReport report = copyBySize(orderItems(pictures, OrderRows::Ticked), destination);
    (report.copy.allCopied() ? cli.out : cli.err) << report.copy.message() << '\n';
    // The order list is reported apart from the copies, since either can fail alone. An empty path
    // means that it was not written, and the reason is in orderListError.
    if (report.orderListPath.isEmpty())
        cli.err << OrderMessage::orderListNotWritten(destination, report.orderListError) << '\n';
    else
        cli.out << OrderMessage::written(report.orderListPath) << '\n';
    // Both parts must succeed: with all pictures copied but no order list the exit code is still
    // EXIT_FAILED.
    return report.copy.allCopied() && !report.orderListPath.isEmpty() ? EXIT_OK : EXIT_FAILED;
}

// The extern declarations in commands.h give these constants external linkage; without that header
// a const at namespace scope would be local to this source and the command table could not link to
// it.
const CliCommand QUOTE_COMMAND { u"quote", QUOTE_USAGE, QUOTE_OPTIONS, runQuoteCommand };
const CliCommand LIST_COMMAND { u"list", LIST_USAGE, LIST_OPTIONS, runListCommand };

} // namespace cmcheck
