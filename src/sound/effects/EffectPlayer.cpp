// Effect output through SDL2's audio queue, driven from a worker thread.
#include "EffectPlayer.h"

#include <SDL.h>

#include <algorithm>

#include "PulseApi.h"
#include "SdlApi.h"
#include "WavImage.h"

namespace {

// The recordings are 8-bit mono at 11,025 Hz; the device is opened in that format and SDL
// converts for the hardware, so the usual sound needs no work of ours.
constexpr SDL_AudioSpec DeviceSpec() {
    SDL_AudioSpec device{};
    device.freq = 11025;
    device.format = AUDIO_U8;
    device.channels = 1;
    // A sound starts at the next block SDL hands on, behind what the server already holds (one
    // block): 128 samples (11.6 ms) keep a click's sound within 20 ms of it, where 512 gave up
    // to 70 ms.
    device.samples = 128;
    return device;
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
    buffer.prebuf =
        static_cast<std::uint32_t>(pulse.pa_usec_to_bytes(1000000, &layout) / layout.rate);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    return buffer;
}

std::optional<pa_sample_spec> ServerLayout(int sdlFormat, int channels, int rate) {
    pa_sample_spec layout{PA_SAMPLE_INVALID, static_cast<std::uint32_t>(rate),
                          static_cast<std::uint8_t>(channels)};
    switch (sdlFormat) {
        case AUDIO_U8:
            layout.format = PA_SAMPLE_U8;
            break;
        case AUDIO_S16LSB:
            layout.format = PA_SAMPLE_S16LE;
            break;
        case AUDIO_S32LSB:
            layout.format = PA_SAMPLE_S32LE;
            break;
        case AUDIO_F32LSB:
            layout.format = PA_SAMPLE_FLOAT32LE;
            break;
        default:
            return std::nullopt;
    }
    if (channels < 1 || channels > int(PA_CHANNELS_MAX) || rate < 1 || rate > 384000)
        return std::nullopt;
    return layout;
}

int SdlFormat(const WavFormat& format) {
    if (format.formatTag == 3) return AUDIO_F32LSB;
    switch (format.bitsPerSample) {
        case 8:
            return AUDIO_U8;
        case 16:
            return AUDIO_S16LSB;
        default:
            return AUDIO_S32LSB;
    }
}

// Converts to the device format; an empty result means SDL could not do it. The one-shot
// converter is used because SDL 2.26's audio stream keeps the last block of a resampled sound
// back even after a flush.
std::vector<std::uint8_t> Convert(int format, int channels, int rate,
                                  const std::vector<std::uint8_t>& pcm,
                                  const SDL_AudioSpec& target) {
    SDL_AudioCVT cvt{};
    if (Sdl()->SDL_BuildAudioCVT(&cvt, static_cast<SDL_AudioFormat>(format),
                                 static_cast<Uint8>(channels), rate, target.format, target.channels,
                                 target.freq) < 0)
        return {};
    std::vector<std::uint8_t> buffer(pcm.size() *
                                     static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy(pcm.begin(), pcm.end(), buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(pcm.size());
    if (Sdl()->SDL_ConvertAudio(&cvt) != 0) return {};
    buffer.resize(static_cast<std::size_t>(std::max(cvt.len_cvt, 0)));
    return buffer;
}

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
    stream_.reset();
    server_.reset();
    if (device_ != 0) SdlAudio::CloseOutput(device_);
    audio_.Release();
}

void EffectPlayer::Play(const std::uint8_t* image, std::size_t size) {
    if (image == nullptr || size == 0) return;
    const auto parsed = ParseWavImage({image, size});
    if (!parsed || parsed->data.empty()) return;

    Sound sound{SdlFormat(parsed->format), parsed->format.channels,
                static_cast<int>(parsed->format.samplesPerSecond),
                std::vector<std::uint8_t>(parsed->data.begin(), parsed->data.end())};
    {
        std::lock_guard lock(mutex_);
        if (state_ == DeviceState::Failed) return;
        // A sound not yet handed over is simply replaced: the newest wins already here.
        pending_ = std::move(sound);
        StartWorker();
    }
    wake_.notify_one();
}

void EffectPlayer::Warm() {
    {
        std::lock_guard lock(mutex_);
        if (state_ == DeviceState::Failed) return;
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
        // The device is only touched here, so reading it needs no lock.
        if (!DeviceOpen()) {
            wake_.wait(lock, woken);
        } else if (!wake_.wait_for(lock, closeWhenQuietFor_, woken)) {
            lock.unlock();
            CloseDeviceIfQuiet();
            lock.lock();
            continue;
        }
        if (stopping_) break;
        // A warming alone opens the device, and the wait above starts the quiet time over.
        std::optional<Sound> sound = std::move(pending_);
        pending_.reset();
        warm_ = false;
        busy_ = true;
        lock.unlock();
        if (state_ == DeviceState::NotTried) OpenDevice();
        if (DeviceOpen() && sound) Send(*sound);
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
    DeviceState state = DeviceState::Failed;
    constexpr SDL_AudioSpec usual = DeviceSpec();
    bool stalled = false;
    server_ = PulseConnection::Open("Quelvara", &stalled);
    if (server_ && !OpenStream(*ServerLayout(usual.format, usual.channels, usual.freq)))
        server_.reset();
    // SDL finds ALSA or whatever else there is, but not past a server that has stalled: its ways
    // out lead to that same server, and would wait on it for good.
    if (server_) {
        state = DeviceState::Open;
    } else if (!stalled && audio_.Acquire()) {
        device_ = SdlAudio::OpenOutput(DeviceSpec());
        if (device_ != 0)
            state = DeviceState::Open;
        else
            audio_.Release();
    }
    std::lock_guard lock(mutex_);
    state_ = state;
    if (state == DeviceState::Failed) pending_.reset();
}

bool EffectPlayer::OpenStream(const pa_sample_spec& layout) {
    stream_.reset();
    stream_ = PulseStream::Open(*server_, "Efeito", layout, StreamBuffer(layout), nullptr);
    if (stream_) streamLayout_ = layout;
    return stream_ != nullptr;
}

void EffectPlayer::CloseDeviceIfQuiet() {
    if (stream_) {
        PulseConnection::Lock lock(*server_);
        const std::optional<PulseStream::Position> now = stream_->NowLocked();
        if (now && now->heard < now->written) return;  // still sounding
    } else if (Sdl()->SDL_GetQueuedAudioSize(device_) != 0) {
        return;  // still sounding
    }
    stream_.reset();
    server_.reset();
    if (device_ != 0) {
        SdlAudio::CloseOutput(device_);
        audio_.Release();
    }
    device_ = 0;
    std::lock_guard lock(mutex_);
    state_ = DeviceState::NotTried;  // the next sound opens it again
}

void EffectPlayer::SendToServer(const Sound& sound) {
    const std::optional<pa_sample_spec> layout =
        ServerLayout(sound.sdlFormat, sound.channels, sound.rate);
    if (!layout) return;
    if ((layout->format != streamLayout_.format || layout->rate != streamLayout_.rate ||
         layout->channels != streamLayout_.channels) &&
        !OpenStream(*layout))
        return;
    PulseConnection::Lock lock(*server_);
    // In place of whatever still sounds, from where the sink is mixing: the newest wins. Silence
    // after it, over the rest of the sound it replaces.
    const std::optional<PulseStream::Position> now = stream_->NowLocked();
    if (!now) return;
    const std::int64_t from = now->taken;
    const auto length = static_cast<std::int64_t>(sound.pcm.size());
    std::vector<std::uint8_t> replacement = sound.pcm;
    if (now->written > from + length)
        replacement.resize(static_cast<std::size_t>(now->written - from),
                           layout->format == PA_SAMPLE_U8 ? 0x80 : 0);
    stream_->WriteAtLocked(from, replacement);
}

void EffectPlayer::Send(const Sound& sound) {
    if (stream_) {
        SendToServer(sound);
        return;
    }
    const SDL_AudioSpec device = DeviceSpec();
    const bool native = sound.sdlFormat == device.format && sound.channels == device.channels &&
                        sound.rate == device.freq;
    const std::vector<std::uint8_t> converted =
        native ? std::vector<std::uint8_t>{}
               : Convert(sound.sdlFormat, sound.channels, sound.rate, sound.pcm, device);
    const std::vector<std::uint8_t>& pcm = native ? sound.pcm : converted;
    if (pcm.empty()) return;
    Sdl()->SDL_ClearQueuedAudio(device_);
    Sdl()->SDL_QueueAudio(device_, pcm.data(), static_cast<Uint32>(pcm.size()));
}
