/*
 * Keeps all cells of a row in one UTF-8 string, with an array that records where each cell ends.
 * Reading a cell slices the string between two neighbouring ends; writing one replaces its bytes
 * and shifts the ends of that column and all later ones by the change in length. Text and ends
 * must therefore change together, which both cell writers do. The scan's row is filled from left
 * to right so that its writes append, while correction marks live apart from the text, one bit per
 * column.
 */
#include "picturerow.h"

#include "cataloguemessages.h"
#include "measure/numbertext.h"
#include "measure/sizearithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cmcheck {

PictureRow PictureRow::fromProbe(QStringView name, QStringView path, const ProbeResult& probe)
{
    // Cells are written left to right, so each one is appended to the buffer.
    PictureRow row;
    // Room for the name, the path and the numbers at once, not grown cell by cell.
    constexpr qsizetype NUMBERS_AND_SOURCE = 96;
    // Only an estimate: the sizes count UTF-16 units, and text outside ASCII takes more bytes, in
    // which case the string grows.
    row.m_text.reserve(static_cast<std::size_t>(name.size() + path.size() + NUMBERS_AND_SOURCE));
    row.setCell(PictureColumn::NAME, name);
    if (probe.ok) {
        const double widthCm = centimetres(probe.widthPx, probe.dpiX);
        const double heightCm = centimetres(probe.heightPx, probe.dpiY);
        // The numbers go in as ASCII through one buffer, with no QString made for each.
        NumberChars buffer;
        // setUtf8Cell copies the characters into the row, so the next number can reuse the buffer.
        row.setUtf8Cell(PictureColumn::WIDTH_PX, numberChars(static_cast<long long>(probe.widthPx), buffer));
        row.setUtf8Cell(
            PictureColumn::HEIGHT_PX, numberChars(static_cast<long long>(probe.heightPx), buffer));
        row.setUtf8Cell(PictureColumn::WIDTH_CM, numberChars(widthCm, buffer));
        row.setUtf8Cell(PictureColumn::HEIGHT_CM, numberChars(heightCm, buffer));
        // No width in cm, no pixels per cm (rather than the 0 that dividing by infinity gives).
        const double perCm = std::isfinite(widthCm) ? pixelsPerCentimetre(probe.widthPx, widthCm)
                                                    : std::numeric_limits<double>::quiet_NaN();
        // Comes from the width alone, so it describes the horizontal direction when dpiX and dpiY
        // differ.
        row.setUtf8Cell(PictureColumn::PIXELS_PER_CM, numberChars(perCm, buffer));
        row.setUtf8Cell(
            PictureColumn::PIXEL_FORMAT, numberChars(static_cast<long long>(probe.pixelFormat), buffer));
        row.setUtf8Cell(PictureColumn::DPI_X, numberChars(probe.dpiX, buffer));
        row.setUtf8Cell(PictureColumn::DPI_Y, numberChars(probe.dpiY, buffer));
    }
    row.setCell(PictureColumn::PATH, path);
    if (probe.ok)
        row.setCell(PictureColumn::RESOLUTION_SOURCE,
            CatalogueMessage::resolutionSource(probe.resolutionSource, probe.resolutionUnit));
    // Set for a failed probe too, so every scanned row starts with one print.
    row.setCell(PictureColumn::QUANTITY, u"1");
    return row;
}

QString PictureRow::matchedSize() const
{
    // Both an empty cell and the "no size" text give an empty result, so callers need only one
    // test for no match.
    const QString name = cell(PictureColumn::SIZE_NAME).trimmed();
    return name == CatalogueMessage::NO_SIZE ? QString() : name;
}

// Judged by the texts the row holds now, so typing over the width or height can change the answer.
bool PictureRow::isPicture() const
{
    return textToNumber(cell(PictureColumn::WIDTH_PX)) > 0.0
        && textToNumber(cell(PictureColumn::HEIGHT_PX)) > 0.0;
}

// A cell starts where the one before it ends. With "a.jpg" and "40" in the first two cells the
// ends are 5 and 7, so column 1 starts at 5 and is 2 bytes long; an empty cell has the same end as
// its neighbour on the left. The column is not checked here, so callers do that first.
std::size_t PictureRow::cellStart(int column) const
{
    return column == 0 ? 0 : m_ends[static_cast<std::size_t>(column - 1)];
}

QString PictureRow::cell(int column) const
{
    if (column < 0 || column >= PictureColumn::COUNT)
        return {};
    const std::size_t start = cellStart(column);
    const std::size_t end = m_ends[static_cast<std::size_t>(column)];
    return QString::fromUtf8(m_text.data() + start, static_cast<qsizetype>(end - start));
}

std::string_view PictureRow::cellUtf8(int column) const
{
    if (column < 0 || column >= PictureColumn::COUNT)
        return {};
    const std::size_t start = cellStart(column);
    return std::string_view(m_text).substr(start, m_ends[static_cast<std::size_t>(column)] - start);
}

QStringList PictureRow::cells() const
{
    QStringList texts;
    texts.reserve(PictureColumn::COUNT);
    // Empty cells are included, so a position in the list equals the column number.
    for (int column = 0; column < PictureColumn::COUNT; ++column)
        texts << cell(column);
    return texts;
}

void PictureRow::setCell(int column, QStringView text)
{
    if (column < 0 || column >= PictureColumn::COUNT)
        return;
    const std::size_t start = cellStart(column);
    const std::size_t oldLength = m_ends[static_cast<std::size_t>(column)] - start;
    const auto newLength = static_cast<std::size_t>(text.size());
    // Offsets are 32-bit to keep rows small; no real cell comes near 4 GiB.
    if (m_text.size() - oldLength + newLength > std::numeric_limits<std::uint32_t>::max())
        return;
    // ASCII (every number, most names and paths) is copied as it is, checked in the same pass;
    // other text is then written again through Qt's encoder.
    m_text.replace(start, oldLength, newLength, '\0');
    // Taken after the replace, which may move the buffer.
    char* out = m_text.data() + start;
    char16_t seen = 0;
    for (const QChar c : text) {
        // Collects the bits of all units, so a single one outside ASCII brings the result to 0x80
        // or more.
        seen |= c.unicode();
        *out++ = static_cast<char>(c.unicode());
    }
    // Every end from this column on includes oldLength, so the subtraction cannot go below zero.
    // Growing a cell from 2 to 3 bytes moves each of these ends by 1.
    for (auto i = static_cast<std::size_t>(column); i < m_ends.size(); ++i)
        m_ends[i] = static_cast<std::uint32_t>(m_ends[i] - oldLength + newLength);
    // The bytes written above only hold the place here. "é.jpg" first takes 5 bytes, one per unit,
    // and is then replaced by its 6 bytes of UTF-8. The ends must already be updated, because
    // setUtf8Cell works out the old length from them.
    if (seen >= 0x80) {
        const QByteArray utf8 = text.toUtf8();
        setUtf8Cell(column, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
}

void PictureRow::setUtf8Cell(int column, std::string_view utf8)
{
    if (column < 0 || column >= PictureColumn::COUNT)
        return;
    const std::size_t start = cellStart(column);
    const std::size_t oldLength = m_ends[static_cast<std::size_t>(column)] - start;
    const std::size_t newLength = utf8.size();
    // Text that would push the total past a 32-bit offset is dropped and the row stays as it was.
    if (m_text.size() - oldLength + newLength > std::numeric_limits<std::uint32_t>::max())
        return;
    m_text.replace(start, oldLength, utf8);
    for (auto i = static_cast<std::size_t>(column); i < m_ends.size(); ++i)
        m_ends[i] = static_cast<std::uint32_t>(m_ends[i] - oldLength + newLength);
}

bool PictureRow::isCorrected(int column) const
{
    // The range test comes first because shifting by a negative or too large column is undefined.
    return column >= 0 && column < PictureColumn::COUNT && (m_corrected & (1U << column)) != 0;
}

void PictureRow::setCorrected(int column, bool corrected)
{
    if (column < 0 || column >= PictureColumn::COUNT)
        return;
    // Column 3 uses the bit of value 8. Only the mark changes; the cell's text is left alone.
    if (corrected)
        m_corrected |= 1U << column;
    else
        m_corrected &= ~(1U << column);
}

} // namespace cmcheck
