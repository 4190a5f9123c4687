#pragma once

#include "editoutcome.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace cmcheck {

// How pictures are matched against the size table and judged for print, kept in cmcheck.ini:
// [matching] toleranceMm and rotated, [quality] goodPpi and minPpi. The defaults match exactly
// as the check always has.
struct ReadinessOptions {
    double toleranceMm = 0.0; // how far a picture's side may be off a size's, in millimetres
    bool rotated = false; // a size also matches with its width and height exchanged
    double goodPpi = 250.0; // at least this many pixels per inch print sharp ("清晰")
    double minPpi = 150.0; // at least this many are still usable ("可用")

    // Matching by text equality, one way, as the standard-size check does without options.
    [[nodiscard]] bool matchesExactly() const { return toleranceMm == 0.0 && !rotated; }

    friend bool operator==(const ReadinessOptions&, const ReadinessOptions&) = default;
};

// The options stored in cmcheck.ini of dataDir; each one missing or not a plain decimal number
// gives its default. Reading never creates the file.
[[nodiscard]] ReadinessOptions loadReadinessOptions(const QString& dataDir);

// The options stored in cmcheck.ini of dataDir that loadReadinessOptions cannot use (not a plain
// decimal number, beyond what a studio would set, a flag that is neither true nor false), each as
// "[group] key=value"; empty when all can be used or none is stored.
[[nodiscard]] QStringList unusableReadinessSettings(const QString& dataDir);

// Writes all four options into cmcheck.ini of dataDir, keeping its other settings. The outcome
// names the file when it cannot be written; nothing is said when it was.
[[nodiscard]] EditOutcome saveReadinessOptions(const QString& dataDir, const ReadinessOptions& options);

// The number options, each typed into its own box.
enum class ReadinessNumber { ToleranceMm, GoodPpi, MinPpi };

// Takes the text typed for one number option: a plain decimal number replaces that option in
// options, and all options are stored; anything else changes nothing and says so, naming the
// box (boxName) and the text.
[[nodiscard]] EditOutcome setReadinessNumber(const QString& dataDir, ReadinessOptions& options,
    ReadinessNumber which, const QString& boxName, const QString& text);

// A number as an operator types it into a box: digits with an optional decimal part, spaces
// around allowed; no sign, exponent or thousands separator. None for anything else.
[[nodiscard]] std::optional<double> readPlainDecimal(const QString& text);

} // namespace cmcheck
