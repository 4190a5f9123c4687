#include "readiness.h"

#include "catalogue/picturelistmodel.h"
#include "matchingmessages.h"
#include "measure/numbertext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace cmcheck {

namespace {

    constexpr double CM_PER_INCH = 2.54;
    // Long ÷ short ratios further apart than this need cropping.
    constexpr double CROP_RATIO_DIFFERENCE = 0.03;

    // Whole hundredths make the comparisons exact: a stored 8.89 that is a hair off in single
    // precision still becomes 889.
    long long hundredths(double centimetres) { return std::llround(centimetres * 100.0); }

    // A size with its sides as the size list shows them.
    struct ShownSize {
        QString name;
        double width = 0.0;
        double height = 0.0;
    };

    // Keeps every entry in table order, even those without positive sides: the search by name
    // relies on the order, and the users of the list check the sides themselves.
    std::vector<ShownSize> shownSizes(const QList<SizeEntry>& sizes)
    {
        std::vector<ShownSize> shown;
        shown.reserve(static_cast<std::size_t>(sizes.size()));
        for (const SizeEntry& size : sizes)
            shown.push_back({ size.name, textToNumber(numberToText(size.width)),
                textToNumber(numberToText(size.height)) });
        return shown;
    }

    // Pixels per inch when sidePx pixels print over sideCm centimetres.
    double pixelsPerInch(double sidePx, double sideCm) { return sidePx / (sideCm / CM_PER_INCH); }

    // Whole pixels per inch of a picture printed at widthCm × heightCm.
    long long effectivePpi(double widthPx, double heightPx, double widthCm, double heightCm)
    {
        // The side with fewer pixels per inch decides: 3000 × 2000 pixels on 25.4 × 20.32 cm give
        // 300 and 250, so the result is 250. Both centimetre sides must be positive, as they are
        // divided by.
        return std::llround(std::min(pixelsPerInch(widthPx, widthCm), pixelsPerInch(heightPx, heightCm)));
    }

    QString qualityOf(long long ppi, const ReadinessOptions& options)
    {
        // The limits are inclusive and meet the rounded figure: with goodPpi at 300, a print at
        // 299.6 has become 300 and counts as sharp.
        const auto value = static_cast<double>(ppi);
        if (value >= options.goodPpi)
            return MatchingMessage::SHARP;
        if (value >= options.minPpi)
            return MatchingMessage::USABLE;
        return MatchingMessage::LOW;
    }

    // The kinds of print size a table holds, told apart by their sides.
    enum class SizeKind { Photo, IdPhoto, Paper };

    // Sizes whose long side is at most this many centimetres are ID photos (大2寸 is 5.3 cm).
    constexpr double ID_PHOTO_LONG_CM = 6.0;
    // Paper sizes (A and B series) have sides in the ratio √2, within this.
    constexpr double PAPER_RATIO_DIFFERENCE = 0.01;
    // A picture is an ID photo when it stands upright, its long side is this many times its
    // short side, and its long side has at most this many pixels (大2寸 at 350 ppi is 730).
    constexpr double ID_PHOTO_MIN_RATIO = 1.3;
    constexpr double ID_PHOTO_MAX_RATIO = 1.6;
    constexpr double ID_PHOTO_MAX_LONG_PX = 1000.0;

    SizeKind kindOf(double longCm, double shortCm)
    {
        if (longCm <= ID_PHOTO_LONG_CM)
            return SizeKind::IdPhoto;
        if (std::abs(longCm / shortCm / std::sqrt(2.0) - 1.0) <= PAPER_RATIO_DIFFERENCE)
            return SizeKind::Paper;
        return SizeKind::Photo;
    }

    bool looksLikeIdPhoto(double widthPx, double heightPx)
    {
        const double ratio = heightPx / widthPx;
        return heightPx > widthPx && ratio >= ID_PHOTO_MIN_RATIO && ratio <= ID_PHOTO_MAX_RATIO
            && heightPx <= ID_PHOTO_MAX_LONG_PX;
    }

    // A size the picture prints sharp at, and how far its shape is from the picture's.
    struct Candidate {
        const ShownSize* size = nullptr;
        SizeKind kind = SizeKind::Photo;
        double area = 0.0;
        double ratioDifference = 0.0;

        [[nodiscard]] bool needsCrop() const { return ratioDifference > CROP_RATIO_DIFFERENCE; }
    };

    // Whether a is the better suggestion: no crop before a crop, the least cropping among crops,
    // the larger print among sizes that need none (or crop the same), a later size on a tie.
    bool isBetter(const Candidate& a, const Candidate& b)
    {
        if (a.needsCrop() != b.needsCrop())
            return !a.needsCrop();
        if (a.needsCrop() && a.ratioDifference != b.ratioDifference)
            return a.ratioDifference < b.ratioDifference;
        return a.area >= b.area;
    }

    // The size to suggest among those the picture prints sharp at, long side against long side:
    // of the kind of size (photo print, ID photo, paper) whose shape comes closest to the
    // picture's, the best by isBetter. ID photo sizes only for a picture that looks like an ID
    // photo. Marked "（需裁切）" when its shape is not the picture's.
    QString suggestedSize(
        double widthPx, double heightPx, const std::vector<ShownSize>& sizes, const ReadinessOptions& options)
    {
        const double longPx = std::max(widthPx, heightPx);
        const double shortPx = std::min(widthPx, heightPx);
        const bool idPhoto = looksLikeIdPhoto(widthPx, heightPx);
        std::vector<Candidate> candidates;
        for (const ShownSize& size : sizes) {
            if (!(size.width > 0.0) || !(size.height > 0.0))
                continue;
            const double longCm = std::max(size.width, size.height);
            const double shortCm = std::min(size.width, size.height);
            if (static_cast<double>(effectivePpi(longPx, shortPx, longCm, shortCm)) < options.goodPpi)
                continue;
            const SizeKind kind = kindOf(longCm, shortCm);
            if ((kind == SizeKind::IdPhoto) != idPhoto)
                continue;
            candidates.push_back({ &size, kind, size.width * size.height,
                std::abs((longPx / shortPx) / (longCm / shortCm) - 1.0) });
        }
        if (candidates.empty())
            return MatchingMessage::NO_SUGGESTION;
        const auto closest = std::min_element(candidates.cbegin(), candidates.cend(),
            [](const Candidate& a, const Candidate& b) { return a.ratioDifference < b.ratioDifference; });
        const SizeKind near = closest->kind;
        const Candidate* best = nullptr;
        for (const Candidate& candidate : candidates) {
            if (candidate.kind == near && (best == nullptr || isBetter(candidate, *best)))
                best = &candidate;
        }
        return best->needsCrop() ? best->size->name + MatchingMessage::NEEDS_CROP : best->size->name;
    }

    // The last size of that name, as the cost takes it.
    const ShownSize* sizeNamed(const QString& name, const std::vector<ShownSize>& sizes)
    {
        for (auto size = sizes.crbegin(); size != sizes.crend(); ++size) {
            if (size->name == name)
                return &*size;
        }
        return nullptr;
    }

} // namespace

// Both sides must lie within the tolerance, limits included; among those entries the smallest sum
// of the two deviations wins. For 1020 × 1520 and 2 mm (20 hundredths), a 10 × 15 cm entry just
// passes with 20 + 20 = 40, but 10.16 × 15.24 cm beats it with 4 + 4 = 8. Empty when no entry
// passes.
std::optional<SizeMatch> nearestSize(long long widthHundredths, long long heightHundredths,
    const QList<SizeEntry>& sizes, const ReadinessOptions& options)
{
    // 1 mm is 10 hundredths of a centimetre.
    const long long tolerance = std::llround(options.toleranceMm * 10.0);
    std::optional<SizeMatch> best;
    long long bestDeviation = 0;
    const auto consider = [&](qsizetype entry, long long width, long long height, bool rotated) {
        const long long dw = std::llabs(widthHundredths - width);
        const long long dh = std::llabs(heightHundredths - height);
        if (dw > tolerance || dh > tolerance)
            return;
        // Later entries come later, so an equal deviation hands the match on to them.
        if (!best || dw + dh <= bestDeviation) {
            best = SizeMatch { entry, rotated };
            bestDeviation = dw + dh;
        }
    };
    for (qsizetype entry = 0; entry < sizes.size(); ++entry) {
        const long long width = hundredths(static_cast<double>(sizes[entry].width));
        const long long height = hundredths(static_cast<double>(sizes[entry].height));
        consider(entry, width, height, false);
        // Tried after the straight way, so a tie goes to the turned one: a square entry that
        // matches is reported as rotated.
        if (options.rotated)
            consider(entry, height, width, true);
    }
    return best;
}

namespace {

    // Fills the result step by step and returns early with the remaining fields at their defaults.
    // The suggestion comes before the name lookup because it needs pixels alone, so a picture
    // without a matched size still gets one.
    Readiness assess(
        const PictureRow& picture, const std::vector<ShownSize>& sizes, const ReadinessOptions& options)
    {
        Readiness readiness;
        const double widthPx = textToNumber(picture.cell(PictureColumn::WIDTH_PX));
        const double heightPx = textToNumber(picture.cell(PictureColumn::HEIGHT_PX));
        if (!(widthPx > 0.0) || !(heightPx > 0.0))
            return readiness;
        readiness.suggestedSize = suggestedSize(widthPx, heightPx, sizes, options);

        const ShownSize* size = sizeNamed(picture.cell(PictureColumn::SIZE_NAME), sizes);
        if (size == nullptr)
            return readiness;
        // Copies, since the swap below must not turn the entry in the list shared by all rows.
        double width = size->width;
        double height = size->height;
        if (!(width > 0.0) || !(height > 0.0))
            return readiness;
        // The size is taken the way round that the picture's centimetres lie closer to.
        if (options.rotated) {
            const long long pictureWidth = hundredths(textToNumber(picture.cell(PictureColumn::WIDTH_CM)));
            const long long pictureHeight = hundredths(textToNumber(picture.cell(PictureColumn::HEIGHT_CM)));
            const long long straight = std::llabs(pictureWidth - hundredths(width))
                + std::llabs(pictureHeight - hundredths(height));
            const long long turned = std::llabs(pictureWidth - hundredths(height))
                + std::llabs(pictureHeight - hundredths(width));
            // A tie keeps the size as listed. A 10 × 15 cm picture with a 15 × 10 cm size is 1000
            // off straight and 0 turned, so the sides swap; 1200 × 1800 pixels then give 305 per
            // inch instead of 203.
            if (turned < straight)
                std::swap(width, height);
        }
        const long long ppi = effectivePpi(widthPx, heightPx, width, height);
        readiness.effectivePpi = numberToText(ppi);
        readiness.quality = qualityOf(ppi, options);
        return readiness;
    }

} // namespace

Readiness assessReadiness(
    const PictureRow& picture, const QList<SizeEntry>& sizes, const ReadinessOptions& options)
{
    return assess(picture, shownSizes(sizes), options);
}

int printTickedAtSuggestedSizes(PictureListModel& pictures)
{
    int count = 0;
    for (int row = 0; row < pictures.rowCount(); ++row) {
        QString suggested = pictures.cell(row, PictureColumn::SUGGESTED_SIZE);
        if (!pictures.isTicked(row) || suggested.isEmpty() || suggested == MatchingMessage::NO_SUGGESTION)
            continue;
        if (suggested.endsWith(MatchingMessage::NEEDS_CROP))
            suggested.chop(MatchingMessage::NEEDS_CROP.size());
        pictures.setPrintSize(row, suggested);
        ++count;
    }
    return count;
}

void fillReadiness(
    std::vector<PictureRow>& rows, const QList<SizeEntry>& sizes, const ReadinessOptions& options)
{
    const std::vector<ShownSize> shown = shownSizes(sizes);
    for (PictureRow& row : rows) {
        const Readiness readiness = assess(row, shown, options);
        row.setCell(PictureColumn::EFFECTIVE_PPI, readiness.effectivePpi);
        row.setCell(PictureColumn::QUALITY, readiness.quality);
        row.setCell(PictureColumn::SUGGESTED_SIZE, readiness.suggestedSize);
    }
}

void refreshReadiness(PictureListModel& pictures, const QList<SizeEntry>& sizes,
    const ReadinessOptions& options, int first, int last)
{
    // A negative or too large last means through the final row. For an empty list it becomes -1
    // and the loop does not run.
    if (last < 0 || last >= pictures.rowCount())
        last = pictures.rowCount() - 1;
    // Touches a cell only when its text differs, so rows whose results stay the same cause no
    // setCell call.
    const auto update = [&pictures](int row, int column, const QString& text) {
        if (pictures.cell(row, column) != text)
            pictures.setCell(row, column, text);
    };
    // Converted once for the whole range, not once per picture.
    const std::vector<ShownSize> shown = shownSizes(sizes);
    for (int row = std::max(first, 0); row <= last; ++row) {
        const Readiness readiness = assess(pictures.row(row), shown, options);
        // Fields left at their defaults are written as well, so figures from an earlier size do
        // not linger once a picture has none.
        update(row, PictureColumn::EFFECTIVE_PPI, readiness.effectivePpi);
        update(row, PictureColumn::QUALITY, readiness.quality);
        update(row, PictureColumn::SUGGESTED_SIZE, readiness.suggestedSize);
    }
}

} // namespace cmcheck
