#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace cmcheck {

// The studio as its quotes name it, kept in cmcheck.ini, group [studio].
struct StudioDetails {
    QString name;
    QString phone;
    QString address;
    QString note; // the footer of every page of a quote

    [[nodiscard]] bool isSet() const { return !name.isEmpty(); }
    friend bool operator==(const StudioDetails&, const StudioDetails&) = default;
};

// What cmcheck.ini in dataDir holds; every field empty when it holds nothing (the file is not
// created).
[[nodiscard]] StudioDetails readStudioDetails(const QString& dataDir);
// Stores the details; false when the file could not be written.
[[nodiscard]] bool writeStudioDetails(const QString& dataDir, const StudioDetails& studio);

// The next quote number of that day, "20261214-001", "20261214-002", …: the date and a
// sequence that starts again each day, kept in cmcheck.ini ([quote] date, sequence) so that
// no two quotes of a studio share a number, even when several programs export at once (the
// number is read and stored in one locked step). None when the file could not be written or the
// day's numbers are used up (MAX_QUOTE_SEQUENCE).
[[nodiscard]] std::optional<QString> takeQuoteNumber(const QString& dataDir, const QDate& date);

// Gives back a number whose quote was not written, so that the next quote takes it again; a
// number taken by another quote meanwhile stays used.
void returnQuoteNumber(const QString& dataDir, const QDate& date, const QString& number);

inline constexpr int MAX_QUOTE_SEQUENCE = 99999;

} // namespace cmcheck
