// The effects' output: a stream of our own on the sound server, or an SDL device where there is
// none, driven from a worker thread.
#include "EffectPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "OutputChoice.h"
#include "PulseApi.h"
#include "SdlApi.h"

namespace {

// The recordings are mono at 11,025 Hz; SDL's device is opened in that layout and converts for
// the hardware, so the usual sound needs no work of ours.
constexpr SDL_AudioSpec DeviceSpec() {
    SDL_AudioSpec device{};
    device.freq = 11025;
    device.format = AUDIO_S16SYS;
    device.channels = 1;
    // A sound starts at the next block SDL hands on, behind what the server already holds (one
    // block): 128 samples (11.6 ms) keep a click's sound within 20 ms of it, where 512 gave up
    // to 70 ms.
    device.samples = 128;
    return device;
}

pa_sample_spec ServerLayout(const EffectSound& sound) {
    return {PA_SAMPLE_S16NE, static_cast<std::uint32_t>(sound.rate),
            static_cast<std::uint8_t>(sound.channels)};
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

// Converts to the device's layout; an empty result means SDL could not do it. The one-shot
// converter is used because SDL 2.26's audio stream keeps the last block of a resampled sound
// back even after a flush.
std::vector<std::uint8_t> Convert(const EffectSound& sound, const SDL_AudioSpec& target) {
    SDL_AudioCVT cvt{};
    if (Sdl()->SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(sound.channels), sound.rate,
                                 target.format, target.channels, target.freq) < 0)
        return {};
    const std::span<const std::uint8_t> pcm = AsBytes(sound.samples);
    std::vector<std::uint8_t> buffer(pcm.size() *
                                     static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy(pcm.begin(), pcm.end(), buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(pcm.size());
    if (Sdl()->SDL_ConvertAudio(&cvt) != 0) return {};
    buffer.resize(static_cast<std::size_t>(std::max(cvt.len_cvt, 0)));
    return buffer;
}

// What the sink may take before a write reaches the server: a replacement starts past it.
constexpr double kSinkMargin = 0.025;
constexpr double kExitFade = 0.010;

}  // namespace

EffectPlayer& EffectPlayer::Instance() {
    static EffectPlayer player;
    return player;
}

EffectPlayer::EffectPlayer(std::chrono::milliseconds closeWhenQuietFor)
    : closeWhenQuietFor_(closeWhenQuietFor) {}

EffectPlayer::~EffectPlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (stream_) FadeOutOnServer();
    CloseDevice();
}

void EffectPlayer::Play(std::shared_ptr<const EffectSound> sound) {
    if (!sound || sound->samples.empty()) return;
    {
        std::lock_guard lock(mutex_);
        // A sound not yet handed over is simply replaced: the newest wins already here.
        pending_ = std::move(sound);
        StartWorker();
    }
    wake_.notify_one();
}

void EffectPlayer::Warm() {
    {
        std::lock_guard lock(mutex_);
        warm_ = true;
        StartWorker();
    }
    wake_.notify_one();
}

void EffectPlayer::StartWorker() {
    if (!worker_.joinable()) worker_ = std::thread(&EffectPlayer::Run, this);
}

bool EffectPlayer::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return !pending_ && !warm_ && !busy_; });
}

EffectPlayer::DeviceState EffectPlayer::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void EffectPlayer::Run() {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return stopping_ || pending_ || warm_; };
    for (;;) {
        // The output is only touched here, so reading it needs no lock.
        if (!DeviceOpen()) {
            wake_.wait(lock, woken);
        } else if (!wake_.wait_for(lock, closeWhenQuietFor_, woken)) {
            lock.unlock();
            CloseDeviceIfQuiet();
            lock.lock();
            continue;
        }
        if (stopping_) break;
        // A warming alone opens the output, and the wait above starts the quiet time over.
        Sound sound = std::move(pending_);
        pending_.reset();
        warm_ = false;
        busy_ = true;
        lock.unlock();
        // A server that went away is let go, and the output chosen afresh.
        if (stream_ && stream_->Lost()) CloseDevice();
        if (!DeviceOpen()) OpenDevice();
        if (DeviceOpen() && sound) Send(sound);
        lock.lock();
        busy_ = false;
        if (!pending_ && !warm_) idle_.notify_all();
    }
    busy_ = false;
    pending_.reset();
    warm_ = false;
    idle_.notify_all();
    // SDL keeps per-thread data (its error text) for threads it did not start; free ours.
    ForgetSdlThreadData();
}

void EffectPlayer::OpenDevice() {
    // The recordings' own layout, which every sound of the game has.
    const EffectSound usual{1, DeviceSpec().freq, {}};
    OutputWays ways;
    ways.server = [this, &usual](std::shared_ptr<PulseConnection> server) {
        return OpenStream(std::move(server), ServerLayout(usual));
    };
    ways.sdl = [this] {
        device_ = SdlAudio::OpenOutput(DeviceSpec());
        return device_ != 0;
    };
    const bool open = OpenOutput(ways, audio_) == OutputFailure::None;
    std::lock_guard lock(mutex_);
    state_ = open ? DeviceState::Open : DeviceState::Failed;
}

bool EffectPlayer::OpenStream(std::shared_ptr<PulseConnection> server,
                              const pa_sample_spec& layout) {
    stream_.reset();
    sounding_.reset();
    if (!server) return false;
    stream_ = PulseStream::Open(std::move(server), "Efeito", layout, StreamBuffer(layout), nullptr);
    if (stream_) streamLayout_ = layout;
    return stream_ != nullptr;
}

void EffectPlayer::CloseDevice() {
    stream_.reset();
    sounding_.reset();
    if (device_ != 0) {
        SdlAudio::CloseOutput(device_);
        audio_.Release();
    }
    device_ = 0;
    std::lock_guard lock(mutex_);
    state_ = DeviceState::NotTried;  // the next sound opens it again
}

void EffectPlayer::CloseDeviceIfQuiet() {
    if (stream_ && !stream_->Lost()) {
        // Still sounding while the sink goes on taking it. A stream that has run dry stands
        // still: where its sound ends (PulseAudio), or a few milliseconds short of it (PipeWire
        // keeps back what is less than one of its periods).
        const auto taken = [this]() -> std::optional<std::int64_t> {
            PulseConnection::Lock lock(stream_->Connection());
            const std::optional<PulseStream::Position> now = stream_->NowLocked();
            if (!now || now->taken >= now->written) return std::nullopt;
            return now->taken;
        };
        const std::optional<std::int64_t> before = taken();
        if (before) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (taken() != before) return;
        }
    } else if (device_ != 0 && Sdl()->SDL_GetQueuedAudioSize(device_) != 0) {
        return;  // still sounding
    }
    CloseDevice();
}

void EffectPlayer::SendToServer(const Sound& played) {
    const EffectSound& sound = *played;
    const pa_sample_spec layout = ServerLayout(sound);
    if (!SameLayout(layout, streamLayout_) && !OpenStream(PulseConnection::Shared(), layout))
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

void EffectPlayer::FadeOutOnServer() {
    if (stream_->Lost() || !sounding_) return;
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

void EffectPlayer::SendToSdl(const EffectSound& sound) {
    const SDL_AudioSpec device = DeviceSpec();
    const bool native = sound.channels == device.channels && sound.rate == device.freq;
    const std::vector<std::uint8_t> converted =
        native ? std::vector<std::uint8_t>{} : Convert(sound, device);
    const std::span<const std::uint8_t> pcm =
        native ? AsBytes(sound.samples) : std::span<const std::uint8_t>(converted);
    if (pcm.empty()) return;
    Sdl()->SDL_ClearQueuedAudio(device_);
    Sdl()->SDL_QueueAudio(device_, pcm.data(), static_cast<Uint32>(pcm.size()));
}

void EffectPlayer::Send(const Sound& sound) {
    if (stream_)
        SendToServer(sound);
    else
        SendToSdl(*sound);
}
