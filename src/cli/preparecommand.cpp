/*
 * Writes a folder's pictures as print files into a destination folder and says whether the result
 * was proven. The options and the two folders are checked first, then loadPriced fills the rows
 * and the price book. --size or --suggested changes the print sizes in the model, and
 * startSizeCopy turns the model into items that become print orders. Blurry orders stop the run
 * unless allowed; otherwise exportPrints does the work and calls back for progress. The order
 * matters: sizes have to be set before the items are taken, and the fit before blurriness is
 * judged.
 */
#include "catalogue/picturelistmodel.h"
#include "clirunner.h"
#include "commands.h"
#include "data/readinessoptions.h"
#include "matching/readiness.h"
#include "order/orderactions.h"
#include "order/orderpricing.h"
#include "printing/printexport.h"
#include "printing/printingmessages.h"
#include "printing/printsettings.h"

#include <array>
#include <mutex>

namespace cmcheck {

namespace {

    const char* const PREPARE_USAGE
        = "usage: cmcheck-cli prepare DIR --to DEST [--size NAME | --suggested] [--ppi N] [--quality Q] "
          "[--fit crop|pad] [--job FILE] [--allow-blurry] [--data-dir DIR]\n";

    constexpr CliOption TO_OPTION { u"--to", u"a folder" };
    constexpr CliOption SIZE_OPTION { u"--size", u"a size name" };
    constexpr CliOption SUGGESTED_OPTION { u"--suggested", u"" };
    constexpr CliOption PPI_OPTION { u"--ppi", u"a whole number of pixels per inch" };
    constexpr CliOption QUALITY_OPTION { u"--quality", u"a JPEG quality from 1 to 100" };
    constexpr CliOption FIT_OPTION { u"--fit", u"a value: crop or pad" };
    constexpr CliOption ALLOW_BLURRY_OPTION { u"--allow-blurry", u"" };
    constexpr std::array PREPARE_OPTIONS { TO_OPTION, SIZE_OPTION, SUGGESTED_OPTION, PPI_OPTION,
        QUALITY_OPTION, FIT_OPTION, JOB_OPTION, ALLOW_BLURRY_OPTION, DATA_DIR_OPTION };

    // The whole number given as option, in [1, largest]; fallback when not given; none (with
    // error set) when it is something else.
    std::optional<int> wholeOption(
        const CommandLine& line, const CliOption& option, int fallback, int largest, QString& error)
    {
        if (!line.has(option.name))
            return fallback;
        const QString text = line.value(option.name);
        bool ok = false;
        // toInt clears ok for an empty text, for 300.5 and for a number too big for an int, so
        // these are refused as 0 is. With --quality 101 the error reads: --quality needs a JPEG
        // quality from 1 to 100, not '101'.
        const int value = text.toInt(&ok);
        if (!ok || value < 1 || value > largest) {
            error = QStringLiteral("%1 needs %2, not '%3'").arg(option.name, option.needs, text);
            return std::nullopt;
        }
        return value;
    }

    int runPrepareCommand(const CommandLine& line, const CliContext& cli)
    {
        QString error;
        const QString folder = folderOperand(line, error);
        const QString destination = line.value(TO_OPTION.name);
        if (error.isEmpty() && destination.isEmpty())
            error = QStringLiteral("no --to folder given");
        if (error.isEmpty() && line.has(SIZE_OPTION.name) && line.has(SUGGESTED_OPTION.name))
            error = QStringLiteral("--size cannot go with --suggested");
        const QString dataDir = dataDirOf(line, cli);
        const PrintSettings stored = loadPrintSettings(dataDir);
        PrintExportOptions options;
        if (error.isEmpty()) {
            const std::optional<int> ppi
                = wholeOption(line, PPI_OPTION, stored.ppi, PrintSettings::LARGEST_PPI, error);
            const std::optional<int> quality = wholeOption(line, QUALITY_OPTION, stored.quality, 100, error);
            // The 0 is used only beside an error, and the usage check below then ends the run
            // before options is read.
            options.ppi = ppi.value_or(0);
            options.quality = quality.value_or(0);
        }
        // A --fit given holds for every picture; without it each is printed as its job placed it.
        std::optional<PrintFit> fit;
        if (error.isEmpty() && line.has(FIT_OPTION.name)) {
            const QString named = line.value(FIT_OPTION.name);
            if (named == u"pad")
                fit = PrintFit::Pad;
            else if (named == u"crop")
                fit = PrintFit::Crop;
            else
                error = QStringLiteral("unknown --fit '%1': crop or pad").arg(named);
        }
        if (!error.isEmpty())
            return cli.usageError(error);
        if (const std::optional<int> refused = refuseSizeDestination(cli, folder, destination))
            return *refused;

        PictureListModel pictures;
        PriceBook book;
        if (const std::optional<int> failed = loadPriced(line, cli, folder, pictures, &book))
            return *failed;
        if (line.has(SIZE_OPTION.name)) {
            const QString name = line.value(SIZE_OPTION.name);
            // The name can be checked only now, since the size table comes with loadPriced. It was
            // typed on the command line, hence the usage exit code.
            if (!lastSizeNamed(book.sizes, name)) {
                cli.complain(PrintingMessage::unknownSize(name));
                return EXIT_USAGE;
            }
            pictures.setTickedPrintSizes(name);
        } else if (line.has(SUGGESTED_OPTION.name)) {
            // loadPriced does not work out readiness, so it is done here first; the suggested
            // sizes are taken from what it leaves in the rows.
            refreshReadiness(pictures, book.sizes, loadReadinessOptions(dataDir));
            printTickedAtSuggestedSizes(pictures);
        }
        const SizeCopyStart start = startSizeCopy(pictures, book);
        if (start.items.empty()) {
            cli.err << start.refusal.messages.join(u'\n') << '\n';
            return EXIT_FAILED;
        }
        std::vector<PrintOrder> orders = printOrdersOf(start.items, book.sizes);
        for (PrintOrder& order : orders)
            order.fit = fit.value_or(order.fit);

        // The cast cuts off a fraction, so a limit of 150.7 is judged as 150.
        const std::vector<BlurryPicture> blurry
            = blurryPictures(orders, options, static_cast<int>(book.minPpi));
        if (!blurry.empty()) {
            // Allowed blurry pictures are part of the result and go to out; when they stop the run
            // the same lines go to err, and nothing has been exported yet.
            QTextStream& said = line.has(ALLOW_BLURRY_OPTION.name) ? cli.out : cli.err;
            said << blurryLines(blurry).join(u'\n') << '\n';
            if (!line.has(ALLOW_BLURRY_OPTION.name)) {
                cli.err << PrintingMessage::BLURRY_REFUSED << '\n';
                return EXIT_FAILED;
            }
        }

        // A line at every tenth of the way, and at the end.
        qsizetype lastTenth = -1;
        options.progress = [&cli, &lastTenth](qsizetype done, qsizetype total) {
            // Whole division: of 25 pictures, 2 done is 20 / 25 = 0 and 3 done is 30 / 25 = 1, so
            // the line for the first tenth comes at the third. A total of 0 counts as finished and
            // is not divided by.
            const qsizetype tenth = total > 0 ? done * 10 / total : 10;
            if (tenth == lastTenth)
                return;
            lastTenth = tenth;
            cli.err << PrintingMessage::progressLine(done, total) << '\n';
            cli.err.flush();
        };
        const PrintExportReport report = exportPrints(orders, destination, options);
        for (const QString& skipped : report.skipped)
            cli.err << skipped << '\n';
        const EditOutcome copied = sizeCopyOutcome(report.copy, destination, start.leftOut);
        (copied.ok ? cli.out : cli.err) << copied.messages.join(u'\n') << '\n';
        (report.allProven() ? cli.out : cli.err) << report.proofMessage() << '\n';
        // A copy that went well but is not proven puts its lines on out and the proof message on
        // err, and fails the run.
        return copied.ok && report.allProven() ? EXIT_OK : EXIT_FAILED;
    }

} // namespace

const CliCommand PREPARE_COMMAND { u"prepare", PREPARE_USAGE, PREPARE_OPTIONS, runPrepareCommand };

} // namespace cmcheck
