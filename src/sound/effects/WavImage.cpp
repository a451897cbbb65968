// RIFF/WAVE parsing with every size checked against the bytes actually there.
#include "WavImage.h"

#include <cstring>

#include "ByteOrder.h"

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kFmtMinimumSize = 16;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(LittleEndian({p, 2}));
}

std::uint32_t U32(const std::uint8_t* p) {
    return LittleEndian({p, 4});
}

bool IsTag(const std::uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

bool IsSupported(const WavFormat& f) {
    const bool integerPcm = f.formatTag == 1 && (f.bitsPerSample == 8 || f.bitsPerSample == 16 ||
                                                 f.bitsPerSample == 32);
    const bool floatPcm = f.formatTag == 3 && f.bitsPerSample == 32;
    return (integerPcm || floatPcm) && f.channels >= 1 && f.channels <= 8 &&
           f.samplesPerSecond >= 1000 && f.samplesPerSecond <= 384000 &&
           f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

}  // namespace

std::optional<WavImage> ParseWavImage(std::span<const std::uint8_t> image) {
    if (image.size() < 12 || !IsTag(image.data(), "RIFF") || !IsTag(image.data() + 8, "WAVE"))
        return std::nullopt;
    // The RIFF size counts everything after its own field; an image shorter than that is
    // truncated. A longer one carries trailing bytes that are not ours to read.
    const std::uint64_t riffEnd = std::uint64_t(U32(image.data() + 4)) + 8;
    if (riffEnd > image.size()) return std::nullopt;
    const std::size_t end = static_cast<std::size_t>(riffEnd);

    std::optional<WavFormat> format;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t pos = 12;
    while (pos + kChunkHeaderSize <= end) {
        const std::uint8_t* header = image.data() + pos;
        const std::uint32_t size = U32(header + 4);
        const std::size_t body = pos + kChunkHeaderSize;
        if (size > end - body) return std::nullopt;
        if (IsTag(header, "fmt ")) {
            if (size < kFmtMinimumSize || format) return std::nullopt;
            const std::uint8_t* f = image.data() + body;
            format = WavFormat{U16(f), U16(f + 2), U32(f + 4), U16(f + 14), U16(f + 12)};
        } else if (IsTag(header, "data")) {
            if (data) return std::nullopt;
            data = image.subspan(body, size);
        }
        // Chunks are padded to even sizes, except that the last one may lack its pad byte.
        pos = body + size + (size & 1);
    }
    if (!format || !data || !IsSupported(*format)) return std::nullopt;

    const std::size_t whole = data->size() - data->size() % format->blockAlign;
    return WavImage{*format, data->first(whole)};
}
