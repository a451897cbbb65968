// Decoding a WAV image's samples into the one format the effects are played in.
#include "EffectSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ByteOrder.h"
#include "WavImage.h"

namespace {

// ParseWavImage lets through only 8, 16 or 32-bit integers and 32-bit floats, so the cases here
// are complete and `at` has the sample's full width to read.
std::int16_t Sample(const WavFormat& format, const std::uint8_t* at) {
    if (format.formatTag == 3) {
        float value = 0;
        const std::uint32_t bits = LittleEndian({at, 4});
        std::memcpy(&value, &bits, sizeof value);
        // A NaN would pass through the clamp unchanged, and lround has no defined result for it.
        if (std::isnan(value)) return 0;
        return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    switch (format.bitsPerSample) {
        case 8:
            // Unsigned 8-bit samples centre on 128: 128 gives 0, 0 gives -32768 and 255 gives
            // 32512.
            return static_cast<std::int16_t>((int(*at) - 128) * 256);
        case 16:
            return static_cast<std::int16_t>(LittleEndian({at, 2}));
        default:  // 32: the top 16 bits
            return static_cast<std::int16_t>(LittleEndian({at + 2, 2}));
    }
}

}  // namespace

std::shared_ptr<const EffectSound> DecodeEffect(std::span<const std::uint8_t> image) {
    const std::optional<WavImage> wav = ParseWavImage(image);
    if (!wav || wav->data.empty()) return nullptr;
    auto sound = std::make_shared<EffectSound>();
    sound->channels = wav->format.channels;
    sound->rate = static_cast<int>(wav->format.samplesPerSecond);
    const std::size_t width = wav->format.bitsPerSample / 8;
    // The division is exact: the parser trims the data to whole frames, and `width` is 1, 2 or 4.
    sound->samples.resize(wav->data.size() / width);
    for (std::size_t i = 0; i < sound->samples.size(); ++i)
        sound->samples[i] = Sample(wav->format, wav->data.data() + i * width);
    return sound;
}
