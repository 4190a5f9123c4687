#pragma once

namespace cmcheck {

// How the operator placed a picture on its print: the crop's position as a normalised top left
// corner in the room the picture leaves around it (0 at the left or top edge, 1 at the right or
// bottom; 0.5, 0.5 centres it), or the whole picture on white (留白) instead of a crop.
struct PrintPlacement {
    float x = 0.5F;
    float y = 0.5F;
    bool pad = false;

    // Centred and cropped, as a picture is printed unless the operator says otherwise.
    [[nodiscard]] bool isDefault() const { return *this == PrintPlacement {}; }
    friend bool operator==(const PrintPlacement&, const PrintPlacement&) = default;
};

// The placement with its position inside [0, 1]; a position that is not a number is centred.
[[nodiscard]] PrintPlacement clampedPlacement(PrintPlacement placement);

} // namespace cmcheck
