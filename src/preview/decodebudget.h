#pragma once

#include "picturedecoder.h"

#include <chrono>
#include <cstdint>

namespace cmcheck {

// What decoding one picture for a preview may spend. A tiny file can describe a picture of
// gigapixels or thousands of scans; a decode that would pass these stops (or never starts) and
// the picture shows as too large to preview.
namespace DecodeLimits {
    // Pixels of the picture as stored: more than any camera's.
    inline constexpr std::int64_t SOURCE_PIXELS = std::int64_t { 300 } * 1000 * 1000;
    // Bytes a decoder may hold besides its result (a progressive JPEG's coefficients, a
    // picture Qt decodes whole before scaling it).
    inline constexpr std::int64_t BUFFER_BYTES = std::int64_t { 256 } * 1024 * 1024;
    // A file Qt's reader takes in whole before it decodes a pixel (WebP): far more than a
    // camera, a phone or an editor writes for one picture.
    inline constexpr std::int64_t WHOLE_FILE_BYTES = std::int64_t { 64 } * 1024 * 1024;
    // Scans of one progressive JPEG: cameras and editors write about ten.
    inline constexpr int SCANS = 100;
    // Time one decode may take.
    inline constexpr std::chrono::milliseconds TIME { 4000 };
}

// One decode's budget and how it ended: a decoder asks shouldStop() between scans and rows
// (often enough to stop within a few milliseconds) and says refuse() when the picture is
// beyond the limits.
class DecodeBudget {
public:
    explicit DecodeBudget(DecodeCancelled cancelled);

    // True once the picture is no longer wanted or its time is spent (then refused).
    [[nodiscard]] bool shouldStop();

    void refuse() { m_outcome = DecodeOutcome::TooLarge; }
    [[nodiscard]] DecodeOutcome outcome() const { return m_outcome; }
    [[nodiscard]] bool isStopped() const { return m_outcome != DecodeOutcome::Decoded; }

private:
    DecodeCancelled m_cancelled;
    std::chrono::steady_clock::time_point m_deadline;
    DecodeOutcome m_outcome = DecodeOutcome::Decoded;
};

} // namespace cmcheck
