#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

namespace cmcheck {

// The colours of a picture's rows as read, before any profile is applied.
enum class RowColours { Grey, Rgb, Cmyk };

struct RowLayout {
    QSize size; // as stored, not turned
    RowColours colours = RowColours::Rgb;
    bool alpha = false; // a last sample of straight (not premultiplied) alpha
    QByteArray iccProfile; // the embedded profile; empty when there is none
    // The source's EXIF as a JPEG's APP1 holds it (from "Exif\0\0"): a PNG's eXIf chunk, a
    // TIFF's date and camera text fields of its first directory and its EXIF directory.
    // Empty when there is none, or when the limits did not ask for it.
    QByteArray exif;

    [[nodiscard]] int channels() const
    {
        const int colour = colours == RowColours::Grey ? 1 : colours == RowColours::Rgb ? 3 : 4;
        return colour + (alpha ? 1 : 0);
    }
};

// What opening a picture's rows may hold besides the rows handed out.
struct RowLimits {
    std::int64_t pixels = 0; // of the picture as stored
    std::int64_t bufferBytes = 0; // held at once (a band of strips or tiles, an interlaced picture)
    bool exif = false; // the source's EXIF read too (RowLayout::exif), as a print keeps it
};

// A picture read from the top, one row at a time, as 16-bit samples: 8-bit samples are
// scaled by 257, palettes expanded to RGB, minimum-is-white grey turned round. Only a band
// of rows is held, never the whole picture (an interlaced PNG within the limits' buffer).
class PictureRows {
public:
    virtual ~PictureRows() = default;
    PictureRows(const PictureRows&) = delete;
    PictureRows& operator=(const PictureRows&) = delete;

    [[nodiscard]] const RowLayout& layout() const { return m_layout; }

    // The next row: layout().size.width() × channels() samples into samples. False when the
    // file fails or every row has been read.
    [[nodiscard]] virtual bool readRow(std::uint16_t* samples) = 0;

    // The next row as readRow gives it, each sample rounded to 8 bits; a reader of 8-bit
    // samples hands them on without widening them first.
    [[nodiscard]] virtual bool readRow8(std::uint8_t* samples);

protected:
    PictureRows() = default;
    RowLayout m_layout;

private:
    std::vector<std::uint16_t> m_wide; // a row for readRow8, read at 16 bits
};

// Unsupported: a layout these readers do not take (a bit depth, a colour model, a
// compression), which another decoder may.
enum class RowsOutcome { Opened, Unreadable, TooLarge, Unsupported };

struct OpenedRows {
    std::unique_ptr<PictureRows> rows; // set when outcome is Opened
    RowsOutcome outcome = RowsOutcome::Unreadable;
};

// A PNG through libpng: 1 to 16 bits, grey, RGB or palette, with alpha or a transparent
// colour (then as alpha). The file must stay open while the rows are read.
[[nodiscard]] OpenedRows openPngRows(QIODevice& file, const RowLimits& limits);

// The first picture of a TIFF through libtiff: strips or tiles, contiguous or separate
// planes; grey and palette of 1 to 16 bits, RGB and CMYK of 8 or 16, alpha among the extra
// samples; JPEG-coded YCbCr as RGB. The file must stay open while the rows are read.
[[nodiscard]] OpenedRows openTiffRows(QIODevice& file, const RowLimits& limits);

} // namespace cmcheck
