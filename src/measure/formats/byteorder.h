/*
 * Builds integers from single bytes by shifting, so the result depends neither on the host's byte
 * order nor on alignment. Reading past the span is undefined behaviour.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace cmcheck {

// Fixed-width integers from a byte buffer. The caller has checked the bounds.
inline std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at)
{
    // The bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    // Each byte is widened before its shift: 0x80 moved up by 24 bits does not fit a signed int.
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8)
        | (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::uint16_t be16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

inline std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at)
{
    return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16)
        | (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

inline std::uint64_t be64(std::span<const std::uint8_t> b, std::size_t at)
{
    // The high half comes first and is widened, because shifting a 32-bit value by 32 is
    // undefined.
    return (static_cast<std::uint64_t>(be32(b, at)) << 32) | be32(b, at + 4);
}

inline bool startsWith(std::span<const std::uint8_t> head, std::span<const std::uint8_t> signature)
{
    // A head that is too short is no match; an empty signature matches everything.
    if (head.size() < signature.size())
        return false;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (head[i] != signature[i])
            return false;
    }
    return true;
}

} // namespace cmcheck
