#pragma once

#include "measure/proberesult.h"
#include "picturecolumns.h"
#include "printplacement.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cmcheck {

// One row of the picture list: its text cells (see picturecolumns.h) and a tick. A new row
// has every cell empty and is not ticked. Kept compact, one UTF-8 buffer for all cells, so a
// list of 100,000 rows stays small.
class PictureRow {
public:
    // The row the scan writes for one file: name and path, columns 1 to 8 and 12 (where the
    // resolution came from) from the probe, and one print of it.
    // A failed probe leaves columns 1 to 8 empty, and so does a value that is not finite
    // (a resolution of 0, or a width that rounds to 0 cm).
    [[nodiscard]] static PictureRow fromProbe(QStringView name, QStringView path, const ProbeResult& probe);

    // The text of a cell; empty for a column outside the row.
    [[nodiscard]] QString cell(int column) const;
    // The cell's text as the row holds it, UTF-8 (valid: cell() gives the same text); empty for
    // a column outside the row. Valid while the row is unchanged.
    [[nodiscard]] std::string_view cellUtf8(int column) const;
    // The texts of all cells, in column order.
    [[nodiscard]] QStringList cells() const;
    // Sets a cell to exactly that text; a column outside the row is ignored.
    void setCell(int column, QStringView text);

    // The size named in column 10 when it names one (not empty, not "未设置此尺寸"), else empty.
    [[nodiscard]] QString matchedSize() const;
    // Whether the probe read the file as a picture: it has a width and a height in pixels.
    [[nodiscard]] bool isPicture() const;

    [[nodiscard]] bool isTicked() const { return m_ticked; }
    void setTicked(bool ticked) { m_ticked = ticked; }

    // Whether the operator typed the cell's text over what the scan found; listing the folder
    // again keeps such a cell.
    [[nodiscard]] bool isCorrected(int column) const;
    void setCorrected(int column, bool corrected);

    // Where the operator placed the picture on its print; centred and cropped unless set.
    [[nodiscard]] PrintPlacement printPlacement() const { return m_placement; }
    // Sets it, its position clamped inside [0, 1].
    void setPrintPlacement(PrintPlacement placement) { m_placement = clampedPlacement(placement); }

    friend bool operator==(const PictureRow&, const PictureRow&) = default;

private:
    [[nodiscard]] std::size_t cellStart(int column) const;
    // Sets a cell to text that is already UTF-8 (numbers come as ASCII).
    void setUtf8Cell(int column, std::string_view utf8);

    std::string m_text; // the cells' UTF-8, one after another
    std::array<std::uint32_t, PictureColumn::COUNT> m_ends {}; // where each cell ends in m_text
    std::uint32_t m_corrected = 0; // one bit per column
    PrintPlacement m_placement;
    bool m_ticked = false;
    static_assert(PictureColumn::COUNT <= 32, "one bit per column in m_corrected");
};

} // namespace cmcheck
