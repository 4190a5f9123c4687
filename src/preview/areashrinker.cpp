#include "areashrinker.h"

#include <algorithm>
#include <array>

namespace cmcheck {

// Positions are kept in whole numbers: a source column spans target.width() units of a
// grid on which a target column spans source.width() units, and the same for rows, so every
// share is exact and a target pixel's shares add up to source.width() × source.height().

AreaShrinker::AreaShrinker(QSize source, QSize target, Alpha alpha)
    : m_source(source.expandedTo(QSize(1, 1)))
    , m_target(target.boundedTo(m_source).expandedTo(QSize(1, 1)))
    , m_channels(alpha == Alpha::Kept ? 4 : 3)
    , m_image(
          m_target, alpha == Alpha::Kept ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888)
{
    const auto w = static_cast<std::uint64_t>(m_source.width());
    const auto tw = static_cast<std::uint64_t>(m_target.width());
    m_columns.reserve(static_cast<std::size_t>(m_source.width()));
    for (std::uint64_t x = 0; x < w; ++x) {
        const std::uint64_t start = x * tw;
        const std::uint64_t first = start / w;
        const std::uint64_t boundary = (first + 1) * w;
        const std::uint64_t end = start + tw;
        m_columns.push_back(
            { static_cast<int>(first), static_cast<std::uint32_t>(std::min(end, boundary) - start) });
    }
    // + 1: the last share may spill
    // Each target column's source columns: those wholly inside it, and the two it shares.
    m_spans.assign(static_cast<std::size_t>(m_target.width()), Span {});
    for (std::size_t x = 0; x < m_columns.size(); ++x) {
        const ColumnShare share = m_columns[x];
        Span& span = m_spans[static_cast<std::size_t>(share.first)];
        if (share.weight == tw) {
            if (span.begin == span.end)
                span.begin = static_cast<int>(x);
            span.end = static_cast<int>(x) + 1;
        } else {
            span.right = static_cast<int>(x);
            if (static_cast<std::size_t>(share.first) + 1 < m_spans.size())
                m_spans[static_cast<std::size_t>(share.first) + 1].left = static_cast<int>(x);
        }
    }
    const auto sums = static_cast<std::size_t>(m_target.width() + 1) * static_cast<std::size_t>(m_channels);
    m_row.assign(sums, 0);
    m_current.assign(sums, 0);
    m_next.assign(sums, 0);
}

template <int CHANNELS> void AreaShrinker::spreadRow(const std::uint8_t* pixels)
{
    // Target column by target column: the source columns wholly inside one are added plainly and
    // weighed once, the two it shares with its neighbours weighed each. Adding each source
    // column's weighed share into memory one after another waited on every store.
    const auto tw = static_cast<std::uint32_t>(m_target.width());
    for (std::size_t t = 0; t < m_spans.size(); ++t) {
        const Span span = m_spans[t];
        std::array<std::uint32_t, CHANNELS> whole {};
        for (int x = span.begin; x < span.end; ++x) {
            const std::uint8_t* p = pixels + 4 * static_cast<std::size_t>(x);
            for (int c = 0; c < CHANNELS; ++c)
                whole[static_cast<std::size_t>(c)] += p[c];
        }
        std::uint32_t* into = m_row.data() + CHANNELS * t;
        for (int c = 0; c < CHANNELS; ++c)
            into[c] = whole[static_cast<std::size_t>(c)] * tw;
        if (span.left >= 0) { // the rest of a column the previous target column shares
            const std::uint8_t* p = pixels + 4 * static_cast<std::size_t>(span.left);
            const std::uint32_t weight = tw - m_columns[static_cast<std::size_t>(span.left)].weight;
            for (int c = 0; c < CHANNELS; ++c)
                into[c] += p[c] * weight;
        }
        if (span.right >= 0) {
            const std::uint8_t* p = pixels + 4 * static_cast<std::size_t>(span.right);
            const std::uint32_t weight = m_columns[static_cast<std::size_t>(span.right)].weight;
            for (int c = 0; c < CHANNELS; ++c)
                into[c] += p[c] * weight;
        }
    }
}

void AreaShrinker::addRow(const std::uint8_t* pixels)
{
    if (m_sourceRow >= m_source.height() || m_image.isNull())
        return;
    if (m_channels == 4)
        spreadRow<4>(pixels);
    else
        spreadRow<3>(pixels);
    const auto h = static_cast<std::uint64_t>(m_source.height());
    const auto th = static_cast<std::uint64_t>(m_target.height());
    const std::uint64_t start = static_cast<std::uint64_t>(m_sourceRow) * th;
    const std::uint64_t end = start + th;
    const std::uint64_t boundary = static_cast<std::uint64_t>(m_targetRow + 1) * h;
    const std::uint64_t here = std::min(end, boundary) - start;
    const std::uint64_t there = end - start - here;
    const std::size_t sums
        = static_cast<std::size_t>(m_target.width()) * static_cast<std::size_t>(m_channels);
    for (std::size_t i = 0; i < sums; ++i)
        m_current[i] += m_row[i] * here;
    if (there != 0) { // the source row straddles two target rows
        for (std::size_t i = 0; i < sums; ++i)
            m_next[i] += m_row[i] * there;
    }
    ++m_sourceRow;
    if (end >= boundary)
        emitRow();
}

void AreaShrinker::emitRow()
{
    // A multiplication, not a division per sample: the division was most of the shrinking's time.
    // Adding a half and truncating rounds correctly here, as no sum is negative.
    const double perWhole
        = 1.0 / (static_cast<double>(m_source.width()) * static_cast<double>(m_source.height()));
    const auto level = [perWhole](std::uint64_t sum) {
        return static_cast<std::uint8_t>(
            static_cast<double>(sum) * perWhole + 0.5); // NOLINT(bugprone-incorrect-roundings)
    };
    std::uint8_t* out = m_image.scanLine(m_targetRow);
    const std::uint64_t* sum = m_current.data();
    const bool alpha = m_channels == 4;
    for (int x = 0; x < m_target.width(); ++x, out += 4, sum += m_channels) {
        out[0] = level(sum[0]);
        out[1] = level(sum[1]);
        out[2] = level(sum[2]);
        out[3] = alpha ? level(sum[3]) : 255;
    }
    m_current.swap(m_next);
    std::fill(m_next.begin(), m_next.end(), 0);
    ++m_targetRow;
}

QImage AreaShrinker::finish()
{
    if (m_image.isNull())
        return {};
    // White, or transparent when alpha is kept.
    const std::vector<std::uint8_t> white(
        static_cast<std::size_t>(m_source.width()) * 4, m_channels == 4 ? 0 : 255);
    while (m_sourceRow < m_source.height())
        addRow(white.data());
    return std::move(m_image);
}

} // namespace cmcheck
