/*
 * Default 8-bit reading for row readers: takes a 16-bit row through readRow and narrows it.
 */
#include "picturerows.h"

namespace cmcheck {

bool PictureRows::readRow8(std::uint8_t* samples)
{
    const std::size_t count
        = static_cast<std::size_t>(m_layout.size.width()) * static_cast<std::size_t>(m_layout.channels());
    m_wide.resize(count);
    if (!readRow(m_wide.data()))
        return false;
    // Rounds to nearest: 128 gives 0, 129 gives 1, 65535 gives 255.
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::uint8_t>((m_wide[i] + 128U) / 257U);
    return true;
}

} // namespace cmcheck
