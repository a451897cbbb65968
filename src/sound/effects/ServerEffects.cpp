// The effects' stream on the sound server: each sound written over the last, and a fade at the end.
#include "ServerEffects.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <span>
#include <thread>

#include "PulseApi.h"

namespace {

// The recordings are mono at 11,025 Hz: the stream every sound of the game takes.
constexpr int kUsualRate = 11025;
constexpr double kExitFadeSeconds = 0.010;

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
    buffer.prebuf = static_cast<std::uint32_t>(pulse.pa_frame_size(&layout));
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    return buffer;
}

}  // namespace

std::unique_ptr<ServerEffects> ServerEffects::Open(std::shared_ptr<ServerConnection> server) {
    std::unique_ptr<ServerEffects> self(new ServerEffects());
    if (!self->OpenStream(std::move(server), LayoutOf(kUsualRate, 1))) return nullptr;
    return self;
}

bool ServerEffects::OpenStream(std::shared_ptr<ServerConnection> server,
                               const pa_sample_spec& layout) {
    stream_.reset();
    sounding_.reset();
    if (!server) return false;
    stream_ = ServerStream::Open(std::move(server), "Efeito", layout, StreamBuffer(layout));
    if (stream_) layout_ = layout;
    return stream_ != nullptr;
}

void ServerEffects::Play(const std::shared_ptr<const EffectSound>& played) {
    const EffectSound& sound = *played;
    const pa_sample_spec layout = LayoutOf(sound.rate, sound.channels);
    if (!stream_ ||
        (!SameLayout(layout, layout_) && !OpenStream(ServerConnection::Shared(), layout)))
        return;
    ServerConnection::Lock lock(stream_->Connection());
    // In place of whatever still sounds, from where the sink is mixing: the newest wins.
    const std::optional<ServerStream::Position> now = stream_->NowLocked();
    if (!now) return;
    stream_->ReplaceLocked(now->taken, std::span<const std::int16_t>(sound.samples));
    sounding_ = played;
    soundingFrom_ = now->taken;
}

bool ServerEffects::Sounding() {
    if (Lost()) return false;
    // Still sounding while the sink goes on taking it. A stream that has run dry stands still:
    // where its sound ends (PulseAudio), or a few milliseconds short of it (PipeWire keeps back
    // what is less than one of its periods).
    const auto taken = [this]() -> std::optional<std::int64_t> {
        ServerConnection::Lock lock(stream_->Connection());
        const std::optional<ServerStream::Position> now = stream_->NowLocked();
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
    std::int64_t fadeEnd = 0;
    {
        ServerConnection::Lock lock(stream_->Connection());
        const std::optional<std::int64_t> from = stream_->ReplaceableLocked();
        const auto soundEnd = soundingFrom_ + static_cast<std::int64_t>(sound.Frames());
        if (!from || *from >= soundEnd) return;  // it ends within the margin anyway
        const auto rest = std::span<const std::int16_t>(sound.samples)
                              .subspan(static_cast<std::size_t>(*from - soundingFrom_) *
                                       static_cast<std::size_t>(sound.channels));
        fadeEnd = stream_->ReplaceLocked(
            *from, rest, static_cast<int>(std::lround(kExitFadeSeconds * sound.rate)));
    }
    // Heard before the stream goes.
    stream_->AwaitHeard(fadeEnd);
}
