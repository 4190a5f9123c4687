/*
 * Names the pixel layout numbers that ProbeResult::pixelFormat carries as a plain std::int32_t.
 */
#pragma once

#include <cstdint>

namespace cmcheck::PixelFormat {

// The GDI+ PixelFormat codes that the probe reports.
inline constexpr std::int32_t INDEXED_1BPP = 196865;
inline constexpr std::int32_t INDEXED_4BPP = 197634;
inline constexpr std::int32_t INDEXED_8BPP = 198659;
// Bits 8 to 15 hold the bits per pixel: 137224 is 0x21808, and 0x18 is 24.
inline constexpr std::int32_t RGB_24BPP = 137224;
inline constexpr std::int32_t RGB_32BPP = 139273;
inline constexpr std::int32_t ARGB_32BPP = 2498570;
inline constexpr std::int32_t RGB_48BPP = 1060876;
inline constexpr std::int32_t CMYK_32BPP = 8207;

} // namespace cmcheck::PixelFormat
