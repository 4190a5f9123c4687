#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace cmcheck::test {

struct PsdFixture {
    std::uint16_t version = 1; // 2: large document (PSB)
    std::uint16_t channels = 3;
    std::uint32_t width = 40;
    std::uint32_t height = 20;
    std::uint16_t depth = 8;
    std::uint16_t mode = 3; // 0 bitmap, 1 gray, 2 indexed, 3 RGB, 4 CMYK
    // ResolutionInfo as 16.16 fixed-point pixels per inch; none when empty.
    std::optional<std::uint32_t> hResFixed;
    std::optional<std::uint32_t> vResFixed;
    bool otherResourcesFirst = true; // a few unrelated resources (with names) before it
    // The image data section after its compression field (0 raw, 1 PackBits); 64 zeros when empty.
    std::uint16_t compression = 0;
    QByteArray imageData {};
};

// A Photoshop document: header, colour-mode data, image resources, empty layer section and
// a raw image data section.
[[nodiscard]] QByteArray makePsd(const PsdFixture& fixture);

} // namespace cmcheck::test
