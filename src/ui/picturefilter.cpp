/*
 * Decides from the text of a picture's cells which filters let it through, and counts the matches
 * for the filters' captions. passesFilter tests one picture against one filter, countFilters makes
 * the same tests for all filters in a single pass, and filterReads tells which columns the tests
 * depend on. The three have to change together: otherwise the counts would disagree with the rows
 * shown, or a changed cell would not refresh the view. The enumerators' values also serve as
 * indexes into the counts and captions, so their order matters.
 */
#include "picturefilter.h"

#include "catalogue/picturelistmodel.h"
#include "matching/matchingmessages.h"
#include "measure/numbertext.h"
#include "messages.h"
#include "sorting/orientation.h"

namespace cmcheck {

namespace {

    // Both sides must be above zero: a width of 0 with a height of 600 counts as no pixels.
    bool hasPixels(const PictureRow& picture)
    {
        return textToNumber(picture.cell(PictureColumn::WIDTH_PX)) > 0.0
            && textToNumber(picture.cell(PictureColumn::HEIGHT_PX)) > 0.0;
    }

    // Pixels are checked first, so a picture without them has no orientation and is not taken for
    // a square one.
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
    // Reached only by a value outside the enumeration, which shows no picture.
    return false;
}

bool filterReads(PictureFilter filter, int column)
{
    switch (filter) {
    case PictureFilter::All:
        return false;
    case PictureFilter::NoSize:
        return column == PictureColumn::SIZE_NAME;
    case PictureFilter::Low:
        return column == PictureColumn::QUALITY;
    case PictureFilter::NeedsCrop:
        return column == PictureColumn::SUGGESTED_SIZE;
    // These four all go through hasPixels, so a change of either side can alter their answer.
    case PictureFilter::Landscape:
    case PictureFilter::Portrait:
    case PictureFilter::Square:
    case PictureFilter::Unreadable:
        return column == PictureColumn::WIDTH_PX || column == PictureColumn::HEIGHT_PX;
    }
    // An unknown filter is taken to read every column: that costs at most a needless refresh,
    // while false could leave the view stale.
    return true;
}

FilterCounts countFilters(const PictureListModel& pictures)
{
    // The braces set every count to zero, which the increments below rely on.
    FilterCounts counts {};
    for (int row = 0; row < pictures.rowCount(); ++row) {
        // Each cell read once, as passesFilter reads it: this runs after every change of cells.
        const PictureRow& picture = pictures.row(row);
        const auto tally = [&counts](PictureFilter filter) { ++counts[static_cast<std::size_t>(filter)]; };
        tally(PictureFilter::All);
        if (picture.cell(PictureColumn::SIZE_NAME) == MatchingMessage::NO_SIZE)
            tally(PictureFilter::NoSize);
        if (picture.cell(PictureColumn::QUALITY) == MatchingMessage::LOW)
            tally(PictureFilter::Low);
        if (picture.cell(PictureColumn::SUGGESTED_SIZE).endsWith(MatchingMessage::NEEDS_CROP))
            tally(PictureFilter::NeedsCrop);
        const QString width = picture.cell(PictureColumn::WIDTH_PX);
        const QString height = picture.cell(PictureColumn::HEIGHT_PX);
        // The exact opposite of hasPixels. Skipping the orientation here keeps the four groups
        // apart: of 10 rows with 2 unreadable, the three orientations add up to 8.
        if (!(textToNumber(width) > 0.0 && textToNumber(height) > 0.0)) {
            tally(PictureFilter::Unreadable);
            continue;
        }
        switch (orientationOf(width, height)) {
        case Orientation::Landscape:
            tally(PictureFilter::Landscape);
            break;
        case Orientation::Portrait:
            tally(PictureFilter::Portrait);
            break;
        case Orientation::Square:
            tally(PictureFilter::Square);
            break;
        }
    }
    return counts;
}

// FILTER_CHOICES must list its texts in the order of the enumerators, or a count would appear
// under another filter's name.
QString filterCaption(PictureFilter filter, int count)
{
    const auto index = static_cast<std::size_t>(filter);
    return Message::FILTER_CHOICES[index].toString() + u'（' + numberToText(count) + u'）';
}

} // namespace cmcheck
