#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <vector>

namespace cmcheck {

// A picture decoded whole and upright (its orientation applied), as 8-bit RGBA rows with
// straight alpha; empty when it could not be, tooLarge when it is beyond the decoder's limits.
struct WholePicture {
    QSize size;
    std::vector<std::uint8_t> rgba;
    bool tooLarge = false;
};
using WholePictureDecoder = WholePicture (*)(const QByteArray& bytes);

} // namespace cmcheck
