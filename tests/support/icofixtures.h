#pragma once

#include <QByteArray>

#include <cstdint>

namespace cmcheck::test {

// An icon file with one directory entry per size (0 in a size byte stands for 256), each
// image a tiny 32-bit bitmap.
[[nodiscard]] QByteArray makeIco(std::uint8_t widthByte, std::uint8_t heightByte, int images = 1);

} // namespace cmcheck::test
