#include "areashrinker.h"
#include "decodebudget.h"
#include "formatdecoders.h"
#include "pixels/picturerows.h"

#include <vector>

namespace cmcheck {

namespace {

    [[nodiscard]] std::uint8_t eightBits(std::uint32_t sample)
    {
        return static_cast<std::uint8_t>((sample + 128) / 257);
    }

    // One row of 16-bit samples as the shrinker takes it: RGBX, or premultiplied RGBA. CMYK is
    // shown as libtiff and Qt show it, each ink taken off white with the black.
    void toShrinkerRow(const RowLayout& layout, const std::uint16_t* samples, std::uint8_t* pixels)
    {
        const int width = layout.size.width();
        const int channels = layout.channels();
        for (int x = 0; x < width; ++x, samples += channels, pixels += 4) {
            std::uint32_t red = 0;
            std::uint32_t green = 0;
            std::uint32_t blue = 0;
            switch (layout.colours) {
            case RowColours::Grey:
                red = green = blue = samples[0];
                break;
            case RowColours::Rgb:
                red = samples[0];
                green = samples[1];
                blue = samples[2];
                break;
            case RowColours::Cmyk: {
                const std::uint32_t white = 65535U - samples[3];
                red = (65535U - samples[0]) * white / 65535U;
                green = (65535U - samples[1]) * white / 65535U;
                blue = (65535U - samples[2]) * white / 65535U;
                break;
            }
            }
            std::uint32_t alpha = 65535;
            if (layout.alpha) {
                alpha = samples[channels - 1];
                red = red * alpha / 65535U;
                green = green * alpha / 65535U;
                blue = blue * alpha / 65535U;
            }
            pixels[0] = eightBits(red);
            pixels[1] = eightBits(green);
            pixels[2] = eightBits(blue);
            pixels[3] = eightBits(alpha);
        }
    }

} // namespace

QImage decodeRows(PictureRows& rows, QSize bound, DecodeBudget& budget)
{
    const RowLayout& layout = rows.layout();
    AreaShrinker shrinker(layout.size, fittedSize(layout.size, bound),
        layout.alpha ? AreaShrinker::Alpha::Kept : AreaShrinker::Alpha::Ignored);
    std::vector<std::uint16_t> samples(
        static_cast<std::size_t>(layout.size.width()) * static_cast<std::size_t>(layout.channels()));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(layout.size.width()) * 4);
    for (int y = 0; y < layout.size.height(); ++y) {
        if (y % 16 == 0 && budget.shouldStop())
            return {};
        if (!rows.readRow(samples.data()))
            return {};
        toShrinkerRow(layout, samples.data(), pixels.data());
        shrinker.addRow(pixels.data());
    }
    return shrinker.finish();
}

} // namespace cmcheck
