#pragma once

#include <QByteArray>

#include <cstdint>

namespace cmcheck::test {

struct BmpFixture {
    std::int32_t width = 4;
    std::int32_t height = 2; // negative: top-down rows
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::int32_t ppmX = 0; // pixels per metre
    std::int32_t ppmY = 0;
    std::uint32_t headerSize = 40; // 12 (OS/2 core), 40, 108 or 124
};

// A complete bitmap file: file header, info header, palette where the depth needs one, and
// zeroed pixel rows.
[[nodiscard]] QByteArray makeBmp(const BmpFixture& fixture);

} // namespace cmcheck::test
