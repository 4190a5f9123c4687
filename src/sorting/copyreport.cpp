/*
 * Builds the message as lines: one headline from the first case that holds, then the optional
 * details.
 */
#include "copyreport.h"

#include "sortingmessages.h"

#include <QStringList>

namespace cmcheck {

QString CopyReport::message() const
{
    const auto failed = static_cast<qsizetype>(failures.size());
    QStringList lines;
    // Cancellation is tested first because its line also carries the failure count; renames are
    // mentioned only when nothing failed.
    if (cancelled)
        lines << SortingMessage::copyCancelled(copied, failed, notCopied);
    else if (failed > 0)
        lines << SortingMessage::notAllCopied(copied, failed);
    else if (renamed > 0)
        lines << SortingMessage::copiedWithRenames(renamed);
    else
        lines << SortingMessage::COPIED;
    if (alreadyThere > 0)
        lines << SortingMessage::alreadyThere(alreadyThere);
    // With 25 failures, 20 are listed and MORE_FAILURES follows.
    for (qsizetype i = 0; i < failed && i < LISTED_FAILURES; ++i) {
        const CopyFailure& failure = failures[static_cast<std::size_t>(i)];
        lines << SortingMessage::failedFile(failure.name, failure.reason);
    }
    if (failed > LISTED_FAILURES)
        lines << SortingMessage::MORE_FAILURES;
    return lines.join(u'\n');
}

} // namespace cmcheck
