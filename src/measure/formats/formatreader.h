#pragma once

#include "../proberesult.h"

#include <cstdint>
#include <span>

namespace cmcheck {

class ByteSource;

// One picture format: how its signature is recognised and how its header is read.
struct FormatReader {
    const char* name;
    // Looks at the first bytes of the file (at most SNIFF_BYTES, fewer for a short file).
    bool (*matches)(std::span<const std::uint8_t> head);
    ProbeResult (*read)(ByteSource& source);
};

inline constexpr std::size_t SNIFF_BYTES = 64;

// Every supported format, in the order the signatures are tried.
[[nodiscard]] std::span<const FormatReader> formatReaders();

// Each reader: reads the header of a file whose signature matched, never the pixel data.
ProbeResult readJpeg(ByteSource& source);
ProbeResult readPng(ByteSource& source);
ProbeResult readTiff(ByteSource& source);
ProbeResult readGif(ByteSource& source);
ProbeResult readBmp(ByteSource& source);
ProbeResult readIco(ByteSource& source);
ProbeResult readPsd(ByteSource& source);
ProbeResult readWebp(ByteSource& source);
ProbeResult readHeif(ByteSource& source);

bool isJpeg(std::span<const std::uint8_t> head);
bool isPng(std::span<const std::uint8_t> head);
bool isTiff(std::span<const std::uint8_t> head);
bool isGif(std::span<const std::uint8_t> head);
bool isBmp(std::span<const std::uint8_t> head);
bool isIco(std::span<const std::uint8_t> head);
bool isPsd(std::span<const std::uint8_t> head);
bool isWebp(std::span<const std::uint8_t> head);
bool isHeif(std::span<const std::uint8_t> head);

} // namespace cmcheck
