/*
 * Pairs each format's signature test with its header reader in one constant table; the returned
 * span views static storage, so callers may keep it.
 */
#include "formatreader.h"

#include <array>

namespace cmcheck {

std::span<const FormatReader> formatReaders()
{
    static constexpr std::array<FormatReader, 9> READERS { {
        { "JPEG", isJpeg, readJpeg },
        { "PNG", isPng, readPng },
        { "GIF", isGif, readGif },
        { "TIFF", isTiff, readTiff },
        { "BMP", isBmp, readBmp },
        { "PSD", isPsd, readPsd },
        { "WebP", isWebp, readWebp },
        { "HEIF", isHeif, readHeif },
        { "ICO", isIco, readIco },
    } };
    return READERS;
}

} // namespace cmcheck
