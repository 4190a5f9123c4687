/*
 * Indexes the old listing by path, then walks the new one once, editing its rows in place. The old
 * rows are only read, and the map holds their positions rather than copies.
 */
#include "rescan.h"

#include <QHash>

namespace cmcheck {

RescanCounts keepOperatorState(const std::vector<PictureRow>& before, std::vector<PictureRow>& rows)
{
    QHash<QString, std::size_t> rowOfPath;
    rowOfPath.reserve(static_cast<qsizetype>(before.size()));
    // insert replaces an earlier entry, so if a path occurs twice in before, the later row is the
    // one carried over.
    for (std::size_t row = 0; row < before.size(); ++row)
        rowOfPath.insert(before[row].cell(PictureColumn::PATH), row);
    RescanCounts counts;
    for (PictureRow& row : rows) {
        const auto found = rowOfPath.constFind(row.cell(PictureColumn::PATH));
        if (found == rowOfPath.cend()) {
            ++counts.added;
            continue;
        }
        ++counts.kept;
        const PictureRow& old = before[*found];
        row.setTicked(old.isTicked());
        row.setPrintPlacement(old.printPlacement());
        for (const int column : OPERATOR_COLUMNS)
            row.setCell(column, old.cell(column));
        // The mark moves with the text, so the correction also survives the next listing.
        for (int column = 0; column < PictureColumn::COUNT; ++column) {
            if (old.isCorrected(column)) {
                row.setCell(column, old.cell(column));
                row.setCorrected(column, true);
            }
        }
    }
    // Holds while no path repeats in either list: 10 rows before with 8 kept gives 2 gone.
    counts.gone = static_cast<qsizetype>(before.size()) - counts.kept;
    return counts;
}

} // namespace cmcheck
