/*
 * Scales a picture as three separate grey planes, a band of rows at a time. splitRow parts
 * interleaved rows into planes, and feed passes each plane of a band through its own scaler.
 * prepare must have succeeded before feed, and bands go in without gaps, as a scaler keeps rows
 * between calls.
 */
#include "printplanes.h"

#include <algorithm>

extern "C" {
#include <libswscale/swscale.h>
}

namespace cmcheck {

void PrintPlanes::allocate(int w, int h, std::uint8_t fill)
{
    width = w;
    height = h;
    for (auto& plane : channel)
        plane.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
}

void PrintPlanes::splitRow(const std::uint8_t* rgb, std::size_t at)
{
    // Through plain pointers: a store of a byte may alias anything, so indexing the vectors would
    // reload them each pixel.
    std::uint8_t* red = channel[0].data() + at;
    std::uint8_t* green = channel[1].data() + at;
    std::uint8_t* blue = channel[2].data() + at;
    // at counts pixels in a plane, y × width for row y, while rgb points at the start of its own
    // row.
    const auto pixels = static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < pixels; ++x) {
        red[x] = rgb[CHANNELS * x];
        green[x] = rgb[CHANNELS * x + 1];
        blue[x] = rgb[CHANNELS * x + 2];
    }
}

PlaneScalers::~PlaneScalers()
{
    for (SwsContext* scaler : context)
        sws_freeContext(scaler);
}

bool PlaneScalers::prepareOne(SwsContext*& scaler, QSize from, QSize to)
{
    // Grey in and grey out, so the scaler resamples without converting colours.
    scaler = sws_getContext(from.width(), from.height(), AV_PIX_FMT_GRAY8, to.width(), to.height(),
        AV_PIX_FMT_GRAY8, SWS_LANCZOS | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    return scaler != nullptr;
}

bool PlaneScalers::prepare(QSize from, QSize to)
{
    // Stops at the first scaler that cannot be made, so feed may not be called after a false.
    return std::all_of(context.begin(), context.end(),
        [from, to](SwsContext*& scaler) { return prepareOne(scaler, from, to); });
}

void PlaneScalers::feed(const PrintPlanes& band, int first, int count, PrintPlanes& sized) const
{
    for (std::size_t c = 0; c < PrintPlanes::CHANNELS; ++c) {
        // Grey has a single plane, and its rows lie packed, so the stride is the width. band holds
        // just the rows being fed, while first is their place in the whole picture; the target is
        // the top of the whole result.
        const std::uint8_t* source[] = { band.channel[c].data() };
        const int sourceStride[] = { band.width };
        std::uint8_t* target[] = { sized.channel[c].data() };
        const int targetStride[] = { sized.width };
        sws_scale(context[c], source, sourceStride, first, count, target, targetStride);
    }
}

} // namespace cmcheck
