#include "orderactions.h"

#include "catalogue/picturelistmodel.h"
#include "orderitems.h"
#include "ordermessages.h"
#include "quoteexport.h"
#include "sheetformat.h"

#include <QFileInfo>

namespace cmcheck {

namespace {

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

} // namespace

QuoteStart startQuote(const PictureListModel& pictures)
{
    if (pictures.rowCount() == 0)
        return { std::nullopt, refused(OrderMessage::NO_PICTURES) };
    QuoteBuild build = buildQuote(orderItems(pictures, OrderRows::Ticked));
    if (!build.problems.isEmpty())
        return { std::nullopt, refused(OrderMessage::QUOTE_REFUSED + u'\n' + build.problems.join(u'\n')) };
    if (build.quote.lines.empty())
        return { std::nullopt, refused(OrderMessage::NOTHING_TICKED) };
    return { std::move(build.quote), {} };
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

EditOutcome writeQuoteFile(Quote quote, const QuoteFile& file, const QString& dataDir)
{
    QString path = file.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    const std::optional<SheetFormat> format = sheetFormatOfPath(path);
    if (!format)
        return refused(OrderMessage::UNKNOWN_FORMAT);
    quote.studio = file.studio;
    quote.customer = file.customer;
    quote.date = file.date;
    const std::optional<QString> number = takeQuoteNumber(dataDir, quote.date);
    if (!number)
        return failed(OrderMessage::QUOTE_NUMBER_NOT_KEPT);
    quote.number = *number;
    const QString error = writeQuote(quote, path, *format);
    if (!error.isEmpty())
        return failed(OrderMessage::notWritten(path, error));
    EditOutcome written;
    written.say(OrderMessage::written(path));
    return written;
}

SizeCopyStart startSizeCopy(const PictureListModel& pictures)
{
    if (pictures.rowCount() == 0)
        return { {}, refused(OrderMessage::NO_PICTURES) };
    std::vector<OrderItem> items = orderItems(pictures, OrderRows::Ticked);
    if (items.empty())
        return { {}, refused(OrderMessage::NOTHING_TICKED) };
    return { std::move(items), {} };
}

EditOutcome orderListOutcome(const SizeCopyReport& report, const QString& destination)
{
    if (report.orderListPath.isEmpty())
        return failed(OrderMessage::orderListNotWritten(destination, report.orderListError));
    EditOutcome written;
    written.say(OrderMessage::written(report.orderListPath));
    return written;
}

} // namespace cmcheck
