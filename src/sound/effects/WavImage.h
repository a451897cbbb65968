// Reads the format and the sample data out of a RIFF/WAVE file image held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct WavFormat {
    std::uint16_t formatTag = 0;  // 1 = integer PCM, 3 = IEEE float
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t blockAlign = 0;
};

struct WavImage {
    WavFormat format;
    // Whole frames of sample data, pointing into the image that was parsed.
    std::span<const std::uint8_t> data;
};

// Any chunk order; unknown chunks are skipped; an odd-sized data chunk that ends the image
// without its pad byte is accepted. Anything malformed or not plain PCM/float gives nothing.
std::optional<WavImage> ParseWavImage(std::span<const std::uint8_t> image);
