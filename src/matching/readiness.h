#pragma once

#include "data/readinessoptions.h"
#include "data/sizeentry.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace cmcheck {

class PictureListModel;
class PictureRow;

// Which size of the table a picture matches with tolerance or rotation, and which way round.
struct SizeMatch {
    qsizetype entry = -1; // index into the size list
    bool rotated = false; // the size's width and height were exchanged
};

// The lab-aware match: a size matches when the picture's width and height (centimetres, as
// whole hundredths) are each within the tolerance of the size's (rounded to hundredths), and
// with rotation on also when they are within it of the size's height and width. Among matching
// sizes the smallest total deviation wins; a tie goes to the later entry.
[[nodiscard]] std::optional<SizeMatch> nearestSize(long long widthHundredths, long long heightHundredths,
    const QList<SizeEntry>& sizes, const ReadinessOptions& options);

// The three readiness cells of one picture (印刷精度, 清晰度, 建议尺寸), from its pixel and
// centimetre cells and the size named in its column 10. Empty for a picture without pixels.
struct Readiness {
    QString effectivePpi;
    QString quality;
    QString suggestedSize;

    friend bool operator==(const Readiness&, const Readiness&) = default;
};

[[nodiscard]] Readiness assessReadiness(
    const PictureRow& picture, const QList<SizeEntry>& sizes, const ReadinessOptions& options);

// Writes the readiness cells of rows that no list holds yet, as refreshReadiness would: a scan's
// thread fills them, so the list takes the rows without changing a cell of each.
void fillReadiness(
    std::vector<PictureRow>& rows, const QList<SizeEntry>& sizes, const ReadinessOptions& options);

// Writes the readiness cells of rows first to last (inclusive) of pictures; cells whose text
// stays the same are not written again. Column 10 is only read.
void refreshReadiness(PictureListModel& pictures, const QList<SizeEntry>& sizes,
    const ReadinessOptions& options, int first = 0, int last = -1);

// Sets the print size (冲印尺寸) of every ticked picture to its suggested size (建议尺寸),
// "（需裁切）" left off; a picture with no suggestion keeps its print size. How many were set.
int printTickedAtSuggestedSizes(PictureListModel& pictures);

} // namespace cmcheck
