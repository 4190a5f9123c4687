#pragma once

#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct SwsContext;

namespace cmcheck {

// A picture, or a band of its rows, as three planes of 8-bit red, green and blue (or Y, Cb and
// Cr), the form both print paths resample and encode.
struct PrintPlanes {
    static constexpr int CHANNELS = 3;

    int width = 0;
    int height = 0;
    std::array<std::vector<std::uint8_t>, CHANNELS> channel;

    // width × height samples in each plane, all fill.
    void allocate(int w, int h, std::uint8_t fill);
    // One row of interleaved RGB (width pixels) into the planes from offset at on.
    void splitRow(const std::uint8_t* rgb, std::size_t at);
};

// Rows gathered into a band before they are handed to the filters; the filters keep what they
// need of them.
inline constexpr int PRINT_BAND_ROWS = 16;

// swscale's Lanczos filter of each plane, let go with its holder.
struct PlaneScalers {
    std::array<SwsContext*, PrintPlanes::CHANNELS> context {};

    PlaneScalers() = default;
    PlaneScalers(const PlaneScalers&) = delete;
    PlaneScalers& operator=(const PlaneScalers&) = delete;
    ~PlaneScalers();

    // One plane's filter from from pixels to to; false when swscale cannot make it.
    static bool prepareOne(SwsContext*& scaler, QSize from, QSize to);
    // Every plane's, the same sizes for all.
    bool prepare(QSize from, QSize to);
    // Hands band's first count rows, rows first to first + count of the source, to the filters,
    // which write into sized.
    void feed(const PrintPlanes& band, int first, int count, PrintPlanes& sized) const;
};

} // namespace cmcheck
