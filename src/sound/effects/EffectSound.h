// An effect as it is played: signed 16-bit samples, whose zero is silence on every sound server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct EffectSound {
    int channels = 0;
    int rate = 0;
    // Interleaved frames, native byte order.
    std::vector<std::int16_t> samples;

    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// The sound of a RIFF/WAVE image (8, 16 or 32-bit integer or 32-bit float PCM) converted once,
// so that no stream of ours ever carries a format whose zero is not silence (8-bit samples
// centre on 128, and a server that plays a dry stream's zeros puts a full-scale step on the
// output). Null for an image that cannot be played or holds no sound.
std::shared_ptr<const EffectSound> DecodeEffect(std::span<const std::uint8_t> image);
