#pragma once

#include "casename.h" // caseName, which used to live here
#include "measure/bytesource.h"
#include "measure/pictureprobe.h"
#include "measure/proberesult.h"

#include <QByteArray>

#include <iomanip>
#include <limits>
#include <ostream>
#include <span>
#include <string>

#include <gtest/gtest.h>

namespace cmcheck {

// Lets GoogleTest print a ProbeResult in failure messages, resolutions to the last digit.
inline void PrintTo(const ProbeResult& r, std::ostream* os)
{
    *os << "{ok=" << r.ok << " " << r.widthPx << "x" << r.heightPx
        << " dpi=" << std::setprecision(std::numeric_limits<float>::max_digits10) << r.dpiX << "," << r.dpiY
        << " format=" << r.pixelFormat << "}";
}

// The result a successful probe gives.
inline ProbeResult probed(
    std::int32_t width, std::int32_t height, float dpiX, float dpiY, std::int32_t format)
{
    return ProbeResult { true, width, height, dpiX, dpiY, format };
}

// The bytes of a fixture as the readers take them.
inline std::span<const std::uint8_t> asBytes(const QByteArray& bytes)
{
    return { reinterpret_cast<const std::uint8_t*>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()) };
}

// Hands bytes held in memory straight to one reader, past the signature dispatch.
template <ProbeResult (*Reader)(ByteSource&)> ProbeResult readWith(const QByteArray& bytes)
{
    MemoryByteSource source(asBytes(bytes));
    return Reader(source);
}

// Probes bytes held in memory, the way a file with these bytes is probed.
inline ProbeResult probeBytes(const QByteArray& bytes)
{
    MemoryByteSource source(asBytes(bytes));
    return probeSource(source);
}

} // namespace cmcheck
