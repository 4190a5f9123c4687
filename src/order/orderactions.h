#pragma once

#include "data/editoutcome.h"
#include "orderitem.h"
#include "quote.h"
#include "sheetformat.h"
#include "sizecopy.h"
#include "studiodetails.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace cmcheck {

class PictureListModel;

// The order's actions of the menu "文件" without their dialogs: what is done before the
// operator is asked, and what is done with the answers. What there is to say comes back as an
// EditOutcome: its messages in order, each with its kind.

// The quote of the ticked pictures, before the studio and the customer are asked for; none,
// with the warning that says why, when the list is empty, a ticked picture cannot be priced
// (each one named) or none is ticked.
struct QuoteStart {
    std::optional<Quote> quote;
    EditOutcome refusal;
};
[[nodiscard]] QuoteStart startQuote(const PictureListModel& pictures);

// Stores the studio's details as the operator confirmed them, where they differ from those
// stored; a warning when cmcheck.ini cannot be written, since the quote still goes out.
[[nodiscard]] EditOutcome keepStudioDetails(
    const QString& dataDir, const StudioDetails& stored, const StudioDetails& confirmed);

// The name the save dialog suggests for a quote of that customer.
[[nodiscard]] QString suggestedQuoteName(const QString& customer);

// Where a quote goes and what its header says.
struct QuoteFile {
    StudioDetails studio;
    QString customer;
    QDate date;
    QString path; // writeQuoteFile adds ".pdf" when it has no extension
};

// Finishes the quote with the file's header and the next quote number of dataDir, and writes
// it in the format of the path's extension. An extension of no known format takes no number.
[[nodiscard]] EditOutcome writeQuoteFile(Quote quote, const QuoteFile& file, const QString& dataDir);

// Finishes the quote in place with the file's header and the next quote number of dataDir, and
// writes it to the path as it is, in that format: written, or why not. A quote whose number
// cannot be kept is not written.
[[nodiscard]] EditOutcome writeQuoteFileAs(
    Quote& quote, const QuoteFile& file, SheetFormat format, const QString& dataDir);

// Writes the picture list in the format of the path's extension, ".xlsx" added when it has
// none; a PDF or an extension of no known format is refused with nothing written.
[[nodiscard]] EditOutcome writeListFile(const PictureListModel& pictures, const QString& path);

// Writes the picture list to the path as it is, as XLSX or CSV: written, or why not.
[[nodiscard]] EditOutcome writeListFileAs(
    const PictureListModel& pictures, const QString& path, SheetFormat format);

// The ticked pictures for the copy by size; none, with the warning that says why, when the
// list is empty or none is ticked.
struct SizeCopyStart {
    std::vector<OrderItem> items;
    EditOutcome refusal;
};
[[nodiscard]] SizeCopyStart startSizeCopy(const PictureListModel& pictures);

// Refuses a destination that is the scanned folder or inside it (the next scan would list the
// copies and the order list as pictures of the order); ok when it is elsewhere.
[[nodiscard]] EditOutcome checkSizeCopyDestination(const QString& destination, const QString& scannedFolder);

// What a copy by size into destination says about its order list: where it went, or why it
// is missing.
[[nodiscard]] EditOutcome orderListOutcome(const SizeCopyReport& report, const QString& destination);

} // namespace cmcheck
