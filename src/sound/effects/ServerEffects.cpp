// The effects' stream on the sound server: each sound written over the last, and a fade at the end.
#include "ServerEffects.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "PulseApi.h"

namespace {

// The recordings are mono at 11,025 Hz: the stream every sound of the game takes.
constexpr int kUsualRate = 11025;

pa_sample_spec LayoutOf(int rate, int channels) {
    return {PA_SAMPLE_S16NE, static_cast<std::uint32_t>(rate), static_cast<std::uint8_t>(channels)};
}

bool SameLayout(const pa_sample_spec& a, const pa_sample_spec& b) {
    return a.format == b.format && a.rate == b.rate && a.channels == b.channels;
}

// A sound starts where the server is mixing, so what it mixes ahead bounds the delay: the
// stream asks the sink for 10 ms (its target less two requests). It is given each sound whole;
// once that has played, it waits with nothing to play and costs nothing until the next.
pa_buffer_attr StreamBuffer(const pa_sample_spec& layout) {
    const PulseApi& pulse = *Pulse();
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pulse.pa_usec_to_bytes(20000, &layout));
    buffer.minreq = static_cast<std::uint32_t>(pulse.pa_usec_to_bytes(5000, &layout));
    // Playing stops when it runs dry, so an idle stream costs nothing, and starts again as soon
    // as a frame is there.
    buffer.prebuf = static_cast<std::uint32_t>(sizeof(std::int16_t) * layout.channels);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    return buffer;
}

std::span<const std::uint8_t> AsBytes(const std::vector<std::int16_t>& samples) {
    return {reinterpret_cast<const std::uint8_t*>(samples.data()),
            samples.size() * sizeof(std::int16_t)};
}

// What the sink may take before a write reaches the server: a replacement starts past it.
constexpr double kSinkMargin = 0.025;
constexpr double kExitFade = 0.010;

}  // namespace

std::unique_ptr<ServerEffects> ServerEffects::Open(std::shared_ptr<PulseConnection> server) {
    std::unique_ptr<ServerEffects> self(new ServerEffects());
    if (!self->OpenStream(std::move(server), LayoutOf(kUsualRate, 1))) return nullptr;
    return self;
}

bool ServerEffects::OpenStream(std::shared_ptr<PulseConnection> server,
                               const pa_sample_spec& layout) {
    stream_.reset();
    sounding_.reset();
    if (!server) return false;
    stream_ = PulseStream::Open(std::move(server), "Efeito", layout, StreamBuffer(layout), nullptr);
    if (stream_) layout_ = layout;
    return stream_ != nullptr;
}

void ServerEffects::Play(const std::shared_ptr<const EffectSound>& played) {
    const EffectSound& sound = *played;
    const pa_sample_spec layout = LayoutOf(sound.rate, sound.channels);
    if (!stream_ ||
        (!SameLayout(layout, layout_) && !OpenStream(PulseConnection::Shared(), layout)))
        return;
    PulseConnection::Lock lock(stream_->Connection());
    // In place of whatever still sounds, from where the sink is mixing: the newest wins. Silence
    // after it, over the rest of the sound it replaces.
    const std::optional<PulseStream::Position> now = stream_->NowLocked();
    if (!now) return;
    const std::int64_t from = now->taken;
    std::vector<std::int16_t> replacement = sound.samples;
    const auto length = static_cast<std::int64_t>(replacement.size() * sizeof(std::int16_t));
    if (now->written > from + length)
        replacement.resize(static_cast<std::size_t>(now->written - from) / sizeof(std::int16_t), 0);
    stream_->WriteAtLocked(from, AsBytes(replacement));
    sounding_ = played;
    soundingFrom_ = from;
}

bool ServerEffects::Sounding() {
    if (Lost()) return false;
    // Still sounding while the sink goes on taking it. A stream that has run dry stands still:
    // where its sound ends (PulseAudio), or a few milliseconds short of it (PipeWire keeps back
    // what is less than one of its periods).
    const auto taken = [this]() -> std::optional<std::int64_t> {
        PulseConnection::Lock lock(stream_->Connection());
        const std::optional<PulseStream::Position> now = stream_->NowLocked();
        if (!now || now->taken >= now->written) return std::nullopt;
        return now->taken;
    };
    const std::optional<std::int64_t> before = taken();
    if (!before) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return taken() != before;
}

void ServerEffects::FadeOut() {
    if (Lost() || !sounding_) return;
    const EffectSound& sound = *sounding_;
    const auto frameBytes = static_cast<std::int64_t>(sound.channels * sizeof(std::int16_t));
    std::int64_t fadeEnd = 0;
    {
        PulseConnection::Lock lock(stream_->Connection());
        const std::optional<PulseStream::Position> now = stream_->NowLocked();
        if (!now || now->taken >= now->written) return;
        constexpr std::int64_t kSampleBytes = sizeof(std::int16_t);
        const std::int64_t soundEnd =
            soundingFrom_ + static_cast<std::int64_t>(sound.samples.size()) * kSampleBytes;
        std::int64_t from = now->taken + std::llround(kSinkMargin * sound.rate) * frameBytes;
        from -= (from - soundingFrom_) % frameBytes;
        if (from >= std::min(soundEnd, now->written)) return;  // ends within the margin anyway
        const auto fadeFrames = static_cast<std::int64_t>(std::llround(kExitFade * sound.rate));
        std::vector<std::int16_t> replacement(
            static_cast<std::size_t>((now->written - from) / kSampleBytes), 0);
        const auto first = static_cast<std::size_t>((from - soundingFrom_) / kSampleBytes);
        for (std::int64_t frame = 0; frame < fadeFrames; ++frame) {
            const double gain =
                0.5 + 0.5 * std::cos(std::numbers::pi * double(frame + 1) / double(fadeFrames + 1));
            for (int side = 0; side < sound.channels; ++side) {
                const std::size_t at = static_cast<std::size_t>(frame * sound.channels + side);
                if (first + at >= sound.samples.size() || at >= replacement.size()) break;
                replacement[at] =
                    static_cast<std::int16_t>(std::lround(gain * sound.samples[first + at]));
            }
        }
        stream_->WriteAtLocked(from, AsBytes(replacement));
        fadeEnd = from + fadeFrames * frameBytes;
    }
    // Heard before the stream goes.
    stream_->AwaitHeard(fadeEnd, std::chrono::milliseconds(150));
}
