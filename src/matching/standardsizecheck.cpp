#include "standardsizecheck.h"

#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "matchingmessages.h"
#include "measure/numbertext.h"
#include "readiness.h"

#include <cmath>
#include <vector>

namespace cmcheck {

namespace {

    void nameTheRest(PictureListModel& pictures)
    {
        for (int row = 0; row < pictures.rowCount(); ++row) {
            if (pictures.cell(row, PictureColumn::SIZE_NAME).isEmpty())
                pictures.setCell(row, PictureColumn::SIZE_NAME, MatchingMessage::NO_SIZE);
        }
    }

} // namespace

void matchStandardSizes(PictureListModel& pictures, const SizeListModel& sizes)
{
    // The size texts are taken once; the list does not change during the check.
    std::vector<SizeTexts> sizeTexts;
    sizeTexts.reserve(static_cast<std::size_t>(sizes.rowCount()));
    for (int row = 0; row < sizes.rowCount(); ++row)
        sizeTexts.push_back(sizes.texts(row));

    const int count = pictures.rowCount();
    for (int row = 0; row < count; ++row) {
        const QString width = pictures.cell(row, PictureColumn::WIDTH_CM);
        const QString height = pictures.cell(row, PictureColumn::HEIGHT_CM);
        // Searching from the end finds the size that a walk from the start would write last.
        for (auto size = sizeTexts.crbegin(); size != sizeTexts.crend(); ++size) {
            if (size->width == width && size->height == height) {
                pictures.setCell(row, PictureColumn::SIZE_NAME, size->name);
                break;
            }
        }
    }
    nameTheRest(pictures);
}

void matchStandardSizes(
    PictureListModel& pictures, const SizeListModel& sizes, const ReadinessOptions& options)
{
    if (options.matchesExactly()) {
        matchStandardSizes(pictures, sizes);
        return;
    }
    // As without options, a picture that matches nothing now keeps a name it already has.
    for (int row = 0; row < pictures.rowCount(); ++row) {
        const QString width = pictures.cell(row, PictureColumn::WIDTH_CM);
        const QString height = pictures.cell(row, PictureColumn::HEIGHT_CM);
        if (width.isEmpty() || height.isEmpty())
            continue;
        const std::optional<SizeMatch> match = nearestSize(std::llround(textToNumber(width) * 100.0),
            std::llround(textToNumber(height) * 100.0), sizes.entries(), options);
        if (match)
            pictures.setCell(row, PictureColumn::SIZE_NAME, sizes.entries()[match->entry].name);
    }
    nameTheRest(pictures);
}

} // namespace cmcheck
