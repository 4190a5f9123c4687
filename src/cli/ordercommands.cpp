/*
 * Turns a folder of pictures into a quote or a priced list on the command line, and holds loading
 * steps that prepare shares. The quote and list commands settle their arguments first; loadPriced
 * then scans the folder, matches, ticks and prices its rows in a PictureListModel, and can fill a
 * price book. A quote has to pass its refusals before a file is written. runSortBySize loads the
 * same way but copies pictures into a destination folder that refuseSizeDestination has checked.
 * An optional int that comes back filled is an exit code to stop with; an empty one means go on.
 */
#include "catalogue/folderscan.h"
#include "catalogue/picturelistmodel.h"
#include "catalogue/tickall.h"
#include "clirunner.h"
#include "commands.h"
#include "data/readinessoptions.h"
#include "data/sizelistmodel.h"
#include "data/sizetableeditor.h"
#include "matching/pricing.h"
#include "matching/standardsizecheck.h"
#include "order/jobfile.h"
#include "order/orderactions.h"
#include "order/ordermessages.h"
#include "order/orderpricing.h"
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
                                    "[--customer NAME] [--price-per-m2 P] [--job FILE] [--allow-zero] "
                                    "[--data-dir DIR]\n";
    const char* const LIST_USAGE
        = "usage: cmcheck-cli list DIR --output FILE.xlsx|FILE.csv [--format xlsx|csv] "
          "[--price-per-m2 P] [--data-dir DIR]\n";

    constexpr CliOption OUTPUT_OPTION { u"--output", u"a file" };
    constexpr CliOption FORMAT_OPTION { u"--format", u"a value: pdf, xlsx or csv" };
    constexpr CliOption CUSTOMER_OPTION { u"--customer", u"a name" };
    constexpr CliOption PRICE_OPTION = PRICE_PER_M2_OPTION;
    constexpr CliOption ALLOW_ZERO_OPTION { u"--allow-zero", u"" };
    constexpr std::array QUOTE_OPTIONS { OUTPUT_OPTION, FORMAT_OPTION, CUSTOMER_OPTION, PRICE_OPTION,
        JOB_OPTION, ALLOW_ZERO_OPTION, DATA_DIR_OPTION };
    constexpr std::array LIST_OPTIONS { OUTPUT_OPTION, FORMAT_OPTION, PRICE_OPTION, DATA_DIR_OPTION };

    // The arguments of quote and list.
    struct OrderArguments {
        QString folder;
        QString output;
        // Means something only while error is empty: when no format can be told, Pdf stays here
        // beside the error.
        SheetFormat format = SheetFormat::Pdf;
        QString error; // set when the arguments cannot be used
    };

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
        // --format wins over the file name: with --output a.csv --format xlsx the extension is not
        // looked at.
        const QString named = line.value(FORMAT_OPTION.name);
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

    int runQuoteCommand(const CommandLine& line, const CliContext& cli)
    {
        const OrderArguments parsed = readArguments(line);
        if (!parsed.error.isEmpty())
            return cli.usageError(parsed.error);
        // Asked before the folder is loaded, so that a PDF that cannot be drawn fails at once and
        // not after a long scan.
        if (parsed.format == SheetFormat::Pdf && !canWriteQuotePdf()) {
            cli.complain(QStringLiteral("a PDF needs the program's graphics start-up"));
            return EXIT_FAILED;
        }
        PictureListModel pictures;
        PriceBook book;
        if (const std::optional<int> failed = loadPriced(line, cli, parsed.folder, pictures, &book))
            return *failed;

        // startQuote gives a quote or a refusal; the count of files left out is said in either
        // case, so it comes before the refusal.
        QuoteStart start = startQuote(pictures, book);
        if (start.leftOut > 0)
            cli.err << OrderMessage::notPicturesLeftOut(start.leftOut) << '\n';
        if (!start.quote) {
            cli.err << start.refusal.messages.join(u'\n') << '\n';
            return EXIT_FAILED;
        }
        // Zero lines stop the quote here, before writeQuoteFileAs is called; --allow-zero lets the
        // same quote through without listing them.
        if (!start.zeroLines.isEmpty() && !line.has(ALLOW_ZERO_OPTION.name)) {
            cli.err << OrderMessage::ZERO_LINES_REFUSED << '\n' << start.zeroLines.join(u'\n') << '\n';
            return EXIT_FAILED;
        }
        // A reference, not a copy: writeQuoteFileAs gets this same object, and the number printed
        // below is read from it after the writing.
        Quote& quote = *start.quote;
        const QString dataDir = dataDirOf(line, cli);
        const QuoteFile file { readStudioDetails(dataDir), line.value(CUSTOMER_OPTION.name),
            QDate::currentDate(), parsed.output };
        const EditOutcome written = writeQuoteFileAs(quote, file, parsed.format, dataDir);
        const int code = finishDataCommand(written, cli.out, cli.err);
        if (written.ok) {
            cli.out << OrderMessage::QUOTE_NUMBER << quote.number << '\n'
                    << OrderMessage::TOTAL << "：" << fenToText(quote.total) << ' ' << OrderMessage::YUAN
                    << '\n';
        }
        return code;
    }

    int runListCommand(const CommandLine& line, const CliContext& cli)
    {
        const OrderArguments parsed = readArguments(line);
        if (!parsed.error.isEmpty())
            return cli.usageError(parsed.error);
        if (parsed.format == SheetFormat::Pdf)
            return cli.usageError(QStringLiteral("a list is written as xlsx or csv"));
        PictureListModel pictures;
        // No book is asked for: the list is written from the rows, which loadPriced has already
        // priced.
        if (const std::optional<int> failed = loadPriced(line, cli, parsed.folder, pictures))
            return *failed;
        return finishDataCommand(writeListFileAs(pictures, parsed.output, parsed.format), cli.out, cli.err);
    }

} // namespace

// The folder's pictures as the window holds them after 检查对应尺寸名称, 全部选中 and
// 计算选中图片成本: every row ticked, matched and priced at --price-per-m2, else at the stored
// price; with --job, ticked, counted and printed as the job says. The book the order is priced
// from goes into book when given. An exit code when that could not be done (said on err).
std::optional<int> loadPriced(const CommandLine& line, const CliContext& cli, const QString& folder,
    PictureListModel& pictures, PriceBook* book)
{
    if (!QFileInfo(folder).isDir()) {
        cli.complain(QStringLiteral("no such folder: %1").arg(folder));
        return EXIT_USAGE;
    }
    QString priceError;
    // An empty result means either no option or a bad value; priceError tells the two apart.
    const std::optional<QString> givenPrice = pricePerSquareMetreOption(line, priceError);
    if (!priceError.isEmpty())
        return cli.usageError(priceError);
    SizeListModel sizes;
    SizeTableEditor editor(sizes, dataDirOf(line, cli));
    const EditOutcome outcome = editor.start();
    if (!outcome.ok)
        return finishDataCommand(outcome, cli.out, cli.err);
    std::optional<Job> job;
    // The job is read before the scan, so a job file that cannot be used is refused before the
    // pictures are gone through.
    if (line.has(JOB_OPTION.name)) {
        JobLoad loaded = loadJob(line.value(JOB_OPTION.name));
        if (!loaded.job) {
            cli.complain(OrderMessage::jobRefused(line.value(JOB_OPTION.name), loaded.error));
            return EXIT_FAILED;
        }
        job = std::move(loaded.job);
    }
    ScanResult scanned = scanFolder(folder);
    cli.err << "folder: " << scanned.folder << '\n' << "files: " << scanned.fileCount << '\n';
    pictures.appendRows(std::move(scanned.rows));
    matchStandardSizes(pictures, sizes);
    // Ticking everything has to come before the job's choices, which it would otherwise wipe out,
    // and pricing after both, since it goes by what is ticked.
    tickAll(pictures, true);
    if (job)
        cli.err << "job: " << applyJobChoices(pictures, *job) << " files\n";
    // Whether a price was given decides, not its value: --price-per-m2 0 over a stored 65 prices
    // at 0. With neither, the price is an empty text.
    const QString price = givenPrice ? *givenPrice : outcome.price.value_or(QString());
    // The book gets the same sizes and price text as the pricing below, so that a quote made from
    // it starts from the figures of the rows. minPpi is the stored one, which prepare uses to find
    // blurry pictures.
    if (book != nullptr)
        *book = { sizes.entries(), price, loadReadinessOptions(dataDirOf(line, cli)).minPpi };
    cli.err << "total: " << priceSelected(pictures, sizes, price).totalText << '\n';
    return std::nullopt;
}

// Gives an exit code when the two folders cannot be used together, else nothing. Both must exist
// already, since none is created here; the source is tested first, so with both missing the
// message names it.
std::optional<int> refuseSizeDestination(
    const CliContext& cli, const QString& folder, const QString& destination)
{
    for (const QString& needed : { folder, destination }) {
        if (!QFileInfo(needed).isDir()) {
            cli.complain(QStringLiteral("no such folder: %1").arg(needed));
            return EXIT_USAGE;
        }
    }
    if (const EditOutcome inside = checkSizeCopyDestination(destination, folder); !inside.ok)
        return finishDataCommand(inside, cli.out, cli.err);
    return std::nullopt;
}

int runSortBySize(
    const CommandLine& line, const CliContext& cli, const QString& folder, const QString& destination)
{
    if (const std::optional<int> refused = refuseSizeDestination(cli, folder, destination))
        return *refused;
    PictureListModel pictures;
    PriceBook book;
    if (const std::optional<int> failed = loadPriced(line, cli, folder, pictures, &book))
        return *failed;
    const SizeCopyStart start = startSizeCopy(pictures, book);
    const SizeCopyReport report = copyBySize(start.items, destination);
    // One outcome takes in the copy report and the pictures left out before it; its ok picks both
    // the stream and the exit code.
    const EditOutcome outcome = sizeCopyOutcome(report, destination, start.leftOut);
    (outcome.ok ? cli.out : cli.err) << outcome.messages.join(u'\n') << '\n';
    return outcome.ok ? EXIT_OK : EXIT_FAILED;
}

const CliCommand QUOTE_COMMAND { u"quote", QUOTE_USAGE, QUOTE_OPTIONS, runQuoteCommand };
const CliCommand LIST_COMMAND { u"list", LIST_USAGE, LIST_OPTIONS, runListCommand };

} // namespace cmcheck
