/*
 * Shrinks a picture while it is read, so that the full-size picture is never held in memory here.
 * Each row comes from PictureRows as 8-bit samples, is spread to four bytes a pixel and goes
 * straight to the AreaShrinker, which yields the fitted image once it has had them all. The
 * layout's alpha flag decides both how a row is converted and how the shrinker treats the fourth
 * byte, so the two must agree.
 */
#include "areashrinker.h"
#include "decodebudget.h"
#include "formatdecoders.h"
#include "pixels/picturerows.h"

#include <vector>

namespace cmcheck {

namespace {

    [[nodiscard]] std::uint8_t ofFull(std::uint32_t product) // a product of two 8-bit levels
    {
        // Adding 127 rounds to the nearest level: 100 × 150 gives 15127 / 255 = 59, where plain
        // division would give 58. A factor of 255 leaves the other level unchanged.
        return static_cast<std::uint8_t>((product + 127) / 255);
    }

    // One row of 8-bit samples as the shrinker takes it: RGBX, or premultiplied RGBA. CMYK is
    // shown as libtiff and Qt show it, each ink taken off white with the black. One loop per
    // layout: this runs for every pixel of a large scan.
    void toShrinkerRow(const RowLayout& layout, const std::uint8_t* samples, std::uint8_t* pixels)
    {
        const auto width = static_cast<std::size_t>(layout.size.width());
        const auto channels = static_cast<std::size_t>(layout.channels());
        // The fourth byte is not written here or for grey: without alpha the shrinker is told to
        // ignore it.
        if (!layout.alpha && layout.colours == RowColours::Rgb) {
            for (std::size_t x = 0; x < width; ++x, samples += 3, pixels += 4) {
                pixels[0] = samples[0];
                pixels[1] = samples[1];
                pixels[2] = samples[2];
            }
            return;
        }
        if (!layout.alpha && layout.colours == RowColours::Grey) {
            for (std::size_t x = 0; x < width; ++x, ++samples, pixels += 4)
                pixels[0] = pixels[1] = pixels[2] = samples[0];
            return;
        }
        for (std::size_t x = 0; x < width; ++x, samples += channels, pixels += 4) {
            std::uint8_t red = samples[0];
            std::uint8_t green = samples[0];
            std::uint8_t blue = samples[0];
            if (layout.colours == RowColours::Rgb) {
                green = samples[1];
                blue = samples[2];
            } else if (layout.colours == RowColours::Cmyk) {
                // Ink samples count up from 0 for none: cyan 155 with black 55 gives red 100 × 200
                // / 255, rounded to 78.
                const std::uint32_t white = 255U - samples[3];
                red = ofFull((255U - samples[0]) * white);
                green = ofFull((255U - samples[1]) * white);
                blue = ofFull((255U - samples[2]) * white);
            }
            std::uint8_t alpha = 255;
            if (layout.alpha) {
                // Alpha is the last sample of a pixel. Colours are multiplied by it so that, when
                // pixels are averaged, a transparent one adds no colour of its own.
                alpha = samples[channels - 1];
                red = ofFull(std::uint32_t { red } * alpha);
                green = ofFull(std::uint32_t { green } * alpha);
                blue = ofFull(std::uint32_t { blue } * alpha);
            }
            pixels[0] = red;
            pixels[1] = green;
            pixels[2] = blue;
            pixels[3] = alpha;
        }
    }

} // namespace

QImage decodeRows(PictureRows& rows, QSize bound, DecodeBudget& budget)
{
    const RowLayout& layout = rows.layout();
    AreaShrinker shrinker(layout.size, fittedSize(layout.size, bound),
        layout.alpha ? AreaShrinker::Alpha::Kept : AreaShrinker::Alpha::Ignored);
    std::vector<std::uint8_t> samples(
        static_cast<std::size_t>(layout.size.width()) * static_cast<std::size_t>(layout.channels()));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(layout.size.width()) * 4);
    for (int y = 0; y < layout.size.height(); ++y) {
        // Row 0 is tested too, so a decode already cancelled ends before any row is read. Stopping
        // and a failed read both return a null image.
        if (y % 16 == 0 && budget.shouldStop())
            return {};
        if (!rows.readRow8(samples.data()))
            return {};
        toShrinkerRow(layout, samples.data(), pixels.data());
        shrinker.addRow(pixels.data());
    }
    return shrinker.finish();
}

} // namespace cmcheck
