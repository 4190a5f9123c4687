#include "standardsizecheck.h"

#include "catalogue/picturelistmodel.h"
#include "data/sizelistmodel.h"
#include "matchingmessages.h"

#include <vector>

namespace cmcheck {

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
    for (int row = 0; row < count; ++row) {
        if (pictures.cell(row, PictureColumn::SIZE_NAME).isEmpty())
            pictures.setCell(row, PictureColumn::SIZE_NAME, MatchingMessage::NO_SIZE);
    }
}

} // namespace cmcheck
