/*
 * Carries out the quote, the list export and the checks and messages of the copy by size, leaving
 * the dialogs to the caller. A quote starts in startQuote(), which prices and builds it or says
 * why not, and ends in writeQuoteFile() or writeQuoteFileAs(), which add the header and a number
 * and write the file. No state is kept here between the steps: the caller passes on what one step
 * returned to the next.
 */
#include "orderactions.h"

#include "catalogue/picturelistmodel.h"
#include "listexport.h"
#include "orderitems.h"
#include "ordermessages.h"
#include "quoteexport.h"

#include <QDir>
#include <QFileInfo>

namespace cmcheck {

namespace {

    // Gives a warning with ok false. It also serves where work goes on or was partly done, as in
    // keepStudioDetails() and sizeCopyOutcome(), so the message itself has to tell what happened.
    EditOutcome refused(const QString& message)
    {
        EditOutcome outcome;
        outcome.ok = false;
        outcome.say(message, OutcomeKind::NothingDone);
        return outcome;
    }

    EditOutcome failed(const QString& message)
    {
        EditOutcome outcome;
        outcome.ok = false;
        outcome.say(message, OutcomeKind::Failed);
        return outcome;
    }

    EditOutcome done(const QString& message)
    {
        EditOutcome outcome;
        outcome.say(message);
        return outcome;
    }

    // What writing the file at path came to, given the reason it failed or an empty text.
    EditOutcome fileWritten(const QString& path, const QString& error)
    {
        return error.isEmpty() ? done(OrderMessage::written(path))
                               : failed(OrderMessage::notWritten(path, error));
    }

    // The path with that extension added when it has none.
    QString withExtension(const QString& path, const QString& extension)
    {
        // Any suffix counts, known or not: "list" gets the extension, while "list.v2" stays as it
        // is and is left for sheetFormatOfPath() to judge.
        return QFileInfo(path).suffix().isEmpty() ? path + extension : path;
    }

} // namespace

QString quoteFilePath(const QString& chosen) { return withExtension(chosen, QStringLiteral(".pdf")); }

QString listFilePath(const QString& chosen) { return withExtension(chosen, QStringLiteral(".xlsx")); }

QuoteStart startQuote(const PictureListModel& pictures, const PriceBook& book)
{
    QuoteStart start;
    if (pictures.rowCount() == 0) {
        start.refusal = refused(OrderMessage::NO_PICTURES);
        return start;
    }
    PricedOrder priced = priceOrder(pictures, book, OrderRows::Ticked);
    start.leftOut = priced.leftOut;
    QStringList problems = priced.problems;
    // Items without a price are named in the order's problems already.
    std::erase_if(priced.items, [](const OrderItem& item) { return item.price.isEmpty(); });
    QuoteBuild build = buildQuote(priced.items);
    problems << build.problems;
    // One problem refuses the whole quote. Problems are tested before the empty quote, because
    // dropping the items without a price can leave no lines, and the message must then name those
    // pictures instead of saying that nothing is ticked.
    if (!problems.isEmpty())
        start.refusal = refused(OrderMessage::QUOTE_REFUSED + u'\n' + problems.join(u'\n'));
    else if (build.quote.lines.empty())
        start.refusal = refused(OrderMessage::NOTHING_TICKED);
    else {
        start.quote = std::move(build.quote);
        start.zeroLines = std::move(build.zeroLines);
    }
    return start;
}

QString zeroLinesQuestion(const QStringList& zeroLines)
{
    return OrderMessage::ZERO_LINES + u'\n' + zeroLines.join(u'\n') + u'\n' + OrderMessage::EXPORT_ANYWAY;
}

EditOutcome keepStudioDetails(
    const QString& dataDir, const StudioDetails& stored, const StudioDetails& confirmed)
{
    if (confirmed == stored || writeStudioDetails(dataDir, confirmed))
        return {};
    return refused(OrderMessage::STUDIO_NOT_SAVED);
}

QString suggestedQuoteName(const QString& customer)
{
    return customer.isEmpty() ? QStringLiteral("报价单.pdf") : QStringLiteral("报价单-%1.pdf").arg(customer);
}

// Works on its own copy of the quote, so the caller's does not receive the header and number that
// writeQuoteFileAs() fills in.
EditOutcome writeQuoteFile(Quote quote, const QuoteFile& file, const QString& dataDir)
{
    QuoteFile named = file;
    named.path = quoteFilePath(file.path);
    const std::optional<SheetFormat> format = sheetFormatOfPath(named.path);
    if (!format)
        return refused(OrderMessage::UNKNOWN_FORMAT);
    return writeQuoteFileAs(quote, named, *format, dataDir);
}

EditOutcome writeQuoteFileAs(Quote& quote, const QuoteFile& file, SheetFormat format, const QString& dataDir)
{
    quote.studio = file.studio;
    quote.customer = file.customer;
    quote.date = file.date;
    // The number is taken for the quote's date, so the date has to be set before this call.
    const std::optional<QString> number = takeQuoteNumber(dataDir, quote.date);
    if (!number)
        return failed(OrderMessage::QUOTE_NUMBER_NOT_KEPT);
    quote.number = *number;
    const QString error = writeQuote(quote, file.path, format);
    // A failed write hands the number back under the date it was taken for. The caller's quote
    // still holds that number afterwards.
    if (!error.isEmpty())
        returnQuoteNumber(dataDir, quote.date, quote.number);
    return fileWritten(file.path, error);
}

EditOutcome writeListFile(const PictureListModel& pictures, const QString& path)
{
    const QString named = listFilePath(path);
    const std::optional<SheetFormat> format = sheetFormatOfPath(named);
    // exportList() refuses a PDF too, but stopping it here gives a warning that nothing was done,
    // where writeListFileAs() would report a failed write.
    if (!format || *format == SheetFormat::Pdf)
        return refused(OrderMessage::UNKNOWN_FORMAT);
    return writeListFileAs(pictures, named, *format);
}

EditOutcome writeListFileAs(const PictureListModel& pictures, const QString& path, SheetFormat format)
{
    return fileWritten(path, exportList(pictures, path, format));
}

SizeCopyStart startSizeCopy(const PictureListModel& pictures, const PriceBook& book)
{
    if (pictures.rowCount() == 0)
        return { {}, refused(OrderMessage::NO_PICTURES) };
    PricedOrder priced = priceOrder(pictures, book, OrderRows::Ticked);
    // Unlike startQuote(), this does not look at priced.problems: a picture without a price can
    // still be copied.
    if (priced.items.empty())
        return { {}, refused(OrderMessage::NOTHING_TICKED), priced.leftOut };
    return { std::move(priced.items), {}, priced.leftOut };
}

EditOutcome checkSizeCopyDestination(const QString& destination, const QString& scannedFolder)
{
    if (scannedFolder.isEmpty())
        return {};
    // Compared as the system resolves them, links and ".." included.
    const auto canonical = [](const QString& path) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        // canonicalFilePath() is empty for a path that does not exist, so the absolute path, with
        // "." and ".." removed, is compared instead.
        return resolved.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : resolved;
    };
    const QString folder = canonical(scannedFolder);
    const QString target = canonical(destination);
    // The added slash keeps "/photos2" from counting as inside "/photos"; a root such as "/"
    // already ends in one.
    const bool inside = target == folder || target.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
    if (!inside)
        return {};
    return refused(OrderMessage::destinationInsideScan(
        QDir::toNativeSeparators(destination), QDir::toNativeSeparators(scannedFolder)));
}

EditOutcome sizeCopyOutcome(const SizeCopyReport& report, const QString& destination, int leftOut)
{
    QStringList lines { report.copy.message() };
    lines << report.renames;
    if (leftOut > 0)
        lines << OrderMessage::notPicturesLeftOut(leftOut);
    const bool listWritten = !report.orderListPath.isEmpty();
    lines << (listWritten ? OrderMessage::written(report.orderListPath)
                          : OrderMessage::orderListNotWritten(destination, report.orderListError));
    const QString message = lines.join(u'\n');
    // Tested before the copy's own result, so a missing order list is an error even when every
    // picture was copied.
    if (!listWritten)
        return failed(message);
    return report.copy.allCopied() ? done(message) : refused(message);
}

} // namespace cmcheck
