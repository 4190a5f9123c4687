#pragma once

#include "data/editoutcome.h"
#include "orderitem.h"
#include "orderpricing.h"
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

// The quote of the ticked pictures, priced from the book as it stands now, before the studio
// and the customer are asked for; none, with the warning that says why, when the list is empty,
// a ticked picture cannot be priced (each one named) or no readable picture is ticked. Ticked
// rows that are not readable pictures are left out and counted.
struct QuoteStart {
    std::optional<Quote> quote;
    EditOutcome refusal;
    QStringList zeroLines; // lines at 0.00, exported only when the operator confirms
    int leftOut = 0;
};
[[nodiscard]] QuoteStart startQuote(const PictureListModel& pictures, const PriceBook& book);

// The question asked before a quote with lines at 0.00 goes out, naming them.
[[nodiscard]] QString zeroLinesQuestion(const QStringList& zeroLines);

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

// Where a quote and a list chosen at that path are written: ".pdf" (a quote) or ".xlsx" (a
// list) added when the path has no extension.
[[nodiscard]] QString quoteFilePath(const QString& chosen);
[[nodiscard]] QString listFilePath(const QString& chosen);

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

// The ticked readable pictures for the copy by size, each with its print size and its price
// from the book where it has one; none, with the warning that says why, when the list is empty
// or none is ticked. Ticked rows that are not readable pictures are left out and counted.
struct SizeCopyStart {
    std::vector<OrderItem> items;
    EditOutcome refusal;
    int leftOut = 0;
};
[[nodiscard]] SizeCopyStart startSizeCopy(const PictureListModel& pictures, const PriceBook& book);

// Refuses a destination that is the scanned folder or inside it (the next scan would list the
// copies and the order list as pictures of the order); ok when it is elsewhere.
[[nodiscard]] EditOutcome checkSizeCopyDestination(const QString& destination, const QString& scannedFolder);

// What a copy by size into destination says when it ends, in one message: what was copied
// (files already there counted), each file saved under another name, each failure, how many
// ticked rows were left out as no readable picture, and where the order list went or why it is
// missing. A file not copied makes it a warning, a list not written an error.
[[nodiscard]] EditOutcome sizeCopyOutcome(
    const SizeCopyReport& report, const QString& destination, int leftOut);

} // namespace cmcheck
