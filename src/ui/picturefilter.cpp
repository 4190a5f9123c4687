/*
 * Tests a picture row against the filter's choices by the texts in its cells, so the answer
 * follows the cells as they are now. passesFilter holds the test; countFilters runs it for each
 * row and choice, and filterCaption joins a count to its text. Choices overlap: a portrait picture
 * of low quality counts under All, Low and Portrait, so the counts need not add up to the number
 * of rows.
 */
#include "picturefilter.h"

#include "catalogue/picturelistmodel.h"
#include "matching/matchingmessages.h"
#include "measure/numbertext.h"
#include "messages.h"
#include "sorting/orientation.h"

namespace cmcheck {

namespace {

    bool hasPixels(const PictureRow& picture)
    {
        return textToNumber(picture.cell(PictureColumn::WIDTH_PX)) > 0.0
            && textToNumber(picture.cell(PictureColumn::HEIGHT_PX)) > 0.0;
    }

    // The pixel test comes first, so a picture lacking either size passes none of the three
    // orientation filters.
    bool hasOrientation(const PictureRow& picture, Orientation orientation)
    {
        return hasPixels(picture)
            && orientationOf(picture.cell(PictureColumn::WIDTH_PX), picture.cell(PictureColumn::HEIGHT_PX))
            == orientation;
    }

} // namespace

bool passesFilter(const PictureRow& picture, PictureFilter filter)
{
    switch (filter) {
    case PictureFilter::All:
        return true;
    case PictureFilter::NoSize:
        return picture.cell(PictureColumn::SIZE_NAME) == MatchingMessage::NO_SIZE;
    case PictureFilter::Low:
        return picture.cell(PictureColumn::QUALITY) == MatchingMessage::LOW;
    case PictureFilter::NeedsCrop:
        return picture.cell(PictureColumn::SUGGESTED_SIZE).endsWith(MatchingMessage::NEEDS_CROP);
    case PictureFilter::Landscape:
        return hasOrientation(picture, Orientation::Landscape);
    case PictureFilter::Portrait:
        return hasOrientation(picture, Orientation::Portrait);
    case PictureFilter::Square:
        return hasOrientation(picture, Orientation::Square);
    case PictureFilter::Unreadable:
        return !hasPixels(picture);
    }
    // Without a default case a compiler can warn of a choice that has none; a value outside the
    // enum shows no row.
    return false;
}

FilterCounts countFilters(const PictureListModel& pictures)
{
    FilterCounts counts {};
    for (int row = 0; row < pictures.rowCount(); ++row) {
        const PictureRow& picture = pictures.row(row);
        for (std::size_t i = 0; i < PICTURE_FILTERS.size(); ++i) {
            if (passesFilter(picture, PICTURE_FILTERS[i]))
                ++counts[i];
        }
    }
    return counts;
}

QString filterCaption(PictureFilter filter, int count)
{
    // The enum's value is the index, so FILTER_CHOICES must keep the enum's order: Low is 2 and
    // takes the third text.
    const auto index = static_cast<std::size_t>(filter);
    return Message::FILTER_CHOICES[index].toString() + u'（' + numberToText(count) + u'）';
}

} // namespace cmcheck
