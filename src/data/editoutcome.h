#pragma once

#include "datamessages.h"
#include "tablestore.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace cmcheck {

// What a message of an outcome reports: work done, work asked that found nothing to do, or a
// data file that could not be used.
enum class OutcomeKind { Done, NothingDone, Failed };

// What one operator action on the data files came to, for the window or cmcheck-cli to show.
struct EditOutcome {
    // Everything asked was done and every data file needed could be used.
    bool ok = true;
    // Texts for the operator, in the order they arose; each at most once.
    QStringList messages;
    // The stored price per square metre that a refill loaded; none: leave the price box as it is.
    std::optional<QString> price;
    // Data files that could not be used, each reported once.
    QStringList failedFiles;

    void say(const QString& message, OutcomeKind kind = OutcomeKind::Done) { add(message, {}, kind); }

    // What the message at that index of messages reports.
    [[nodiscard]] OutcomeKind kindOf(qsizetype message) const { return m_messageKinds.value(message); }

    // A data file failed: its message, unless this file has already been reported.
    void report(const TableError& error)
    {
        ok = false;
        if (failedFiles.contains(error.path))
            return;
        failedFiles.append(error.path);
        add(DataMessage::dataFileFailed(error.path, error.reason), error.path, OutcomeKind::Failed);
    }

    // Refuses the asked-for change before anything was written: the reason, and not ok.
    void refuse(const QString& message)
    {
        ok = false;
        add(message, {}, OutcomeKind::NothingDone);
    }

    // Adds what a step came to whose failure does not undo the asked-for change: a refill after
    // the commit, or a look at a file the change does not need. Its messages are kept, ok is not
    // touched, so a saved change never reads as a failure.
    void appendNotes(const EditOutcome& other)
    {
        const bool changed = ok;
        append(other);
        ok = changed;
    }

    // Adds what a following step came to; a file already reported is not reported again.
    void append(const EditOutcome& later)
    {
        ok = ok && later.ok;
        for (qsizetype i = 0; i < later.messages.size(); ++i) {
            const QString& file = later.m_messageFiles[i];
            if (file.isEmpty() || !failedFiles.contains(file))
                add(later.messages[i], file, later.kindOf(i));
        }
        for (const QString& file : later.failedFiles) {
            if (!failedFiles.contains(file))
                failedFiles.append(file);
        }
        if (later.price)
            price = later.price;
    }

private:
    void add(const QString& message, const QString& file, OutcomeKind kind)
    {
        if (messages.contains(message))
            return;
        messages.append(message);
        m_messageFiles.append(file);
        m_messageKinds.append(kind);
    }

    QStringList m_messageFiles; // the failed file each message is about, or empty
    QList<OutcomeKind> m_messageKinds;
};

// Closes a table after an edit (committing it) and says what the edit came to: the file's
// failure, nothingDone when that is not empty (the edit found nothing to change), or done.
[[nodiscard]] inline EditOutcome closeEdit(
    TableStore& table, const QString& done, const QString& nothingDone = {})
{
    EditOutcome outcome;
    if (!table.close()) {
        outcome.report(*table.error());
    } else if (!nothingDone.isEmpty()) {
        outcome.ok = false;
        outcome.say(nothingDone, OutcomeKind::NothingDone);
    } else {
        outcome.say(done);
    }
    return outcome;
}

} // namespace cmcheck
