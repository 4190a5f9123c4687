#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>
#include <vector>

namespace cmcheck {

// Shrinks a picture that arrives a row at a time, each target pixel the average of the source
// area it covers (fractions of a pixel weighed by their share), so the picture at its decoded
// size is never held whole: only the target and two rows of sums.
class AreaShrinker {
public:
    // Whether the fourth byte of a pixel is alpha (the rows premultiplied by it) or ignored.
    enum class Alpha { Ignored, Kept };

    // target is clamped to source on each side and to at least 1 × 1.
    AreaShrinker(QSize source, QSize target, Alpha alpha = Alpha::Ignored);

    // The next source row: source.width() pixels of 4 bytes, red, green, blue and a fourth
    // byte, alpha or ignored. Rows beyond the source's height are ignored.
    void addRow(const std::uint8_t* pixels);

    // The shrunk picture, RGBX (premultiplied RGBA when alpha is kept); source rows never added
    // count as white (transparent). Null when the target could not be allocated.
    [[nodiscard]] QImage finish();

    [[nodiscard]] QSize targetSize() const { return m_target; }

private:
    struct ColumnShare {
        int first; // the target column the source column falls in
        std::uint32_t weight; // its share there; the rest goes to first + 1
    };

    template <int CHANNELS> void spreadRow(const std::uint8_t* pixels);
    void emitRow();

    QSize m_source;
    QSize m_target;
    int m_channels; // samples summed per pixel: 3, or 4 with alpha
    QImage m_image;
    std::vector<ColumnShare> m_columns;
    std::vector<std::uint32_t> m_row; // one source row spread over the target's columns
    std::vector<std::uint64_t> m_current; // sums of the target row being filled
    std::vector<std::uint64_t> m_next; // what the source row that crosses into the next one left
    int m_sourceRow = 0;
    int m_targetRow = 0;
};

} // namespace cmcheck
