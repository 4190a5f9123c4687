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
    const auto sums = static_cast<std::size_t>(m_target.width() + 1) * static_cast<std::size_t>(m_channels);
    m_row.assign(sums, 0);
    m_current.assign(sums, 0);
    m_next.assign(sums, 0);
}

template <int CHANNELS> void AreaShrinker::spreadRow(const std::uint8_t* pixels)
{
    // Each sample spelt out: loops over the channels here ran a third slower.
    const auto tw = static_cast<std::uint32_t>(m_target.width());
    std::fill(m_row.begin(), m_row.end(), 0);
    for (std::size_t x = 0; x < m_columns.size(); ++x) {
        const ColumnShare share = m_columns[x];
        const std::uint8_t* p = pixels + 4 * x;
        std::uint32_t* into = m_row.data() + CHANNELS * static_cast<std::size_t>(share.first);
        into[0] += p[0] * share.weight;
        into[1] += p[1] * share.weight;
        into[2] += p[2] * share.weight;
        if constexpr (CHANNELS == 4)
            into[3] += p[3] * share.weight;
        if (share.weight != tw) { // the source column straddles two target columns
            const std::uint32_t rest = tw - share.weight;
            into[CHANNELS] += p[0] * rest;
            into[CHANNELS + 1] += p[1] * rest;
            into[CHANNELS + 2] += p[2] * rest;
            if constexpr (CHANNELS == 4)
                into[7] += p[3] * rest;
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
