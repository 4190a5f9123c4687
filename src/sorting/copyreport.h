#pragma once

#include <QString>

#include <vector>

namespace cmcheck {

// A file of a sorted list that was not copied, and why.
struct CopyFailure {
    QString name;
    QString reason;

    friend bool operator==(const CopyFailure&, const CopyFailure&) = default;
};

// What became of one file of a sorted list.
enum class CopyStatus { Copied, Renamed, AlreadyThere, Failed };
struct CopiedFile {
    CopyStatus status = CopyStatus::Copied;
    QString name; // its name in the folder; the row's own name when it failed
    QString reason; // why it failed

    friend bool operator==(const CopiedFile&, const CopiedFile&) = default;
};

// What copying a sorted list into a folder came to.
struct CopyReport {
    // Files that are now in the folder: written, or found there with the same content. Those
    // saved under a numbered name count here and in renamed, those found there here and in
    // alreadyThere.
    qsizetype copied = 0;
    qsizetype renamed = 0;
    std::vector<CopyFailure> failures {}; // in list order
    bool cancelled = false;
    qsizetype notCopied = 0; // rows left when cancelled, the one being copied included
    qsizetype alreadyThere = 0; // found in the folder with the same content, not written again
    std::vector<CopiedFile> files {}; // one per row dealt with, in list order (none for rows left)

    // At most this many failures are listed in the message.
    static constexpr qsizetype LISTED_FAILURES = 20;

    [[nodiscard]] bool allCopied() const { return failures.empty() && !cancelled; }
    // The text to show: "转存成功！" when everything went as asked; otherwise what was and was not
    // copied; then how many were already there, and one line per failed file (name and reason),
    // "……" after the twentieth.
    [[nodiscard]] QString message() const;
};

} // namespace cmcheck
