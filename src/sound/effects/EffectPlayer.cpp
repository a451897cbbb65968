// Effect output through SDL2's audio queue, driven from a worker thread.
#include "EffectPlayer.h"

#include <SDL.h>

#include <algorithm>

#include "SdlApi.h"
#include "WavImage.h"

namespace quelvara::sound {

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
    : m_closeWhenQuietFor(closeWhenQuietFor) {}

EffectPlayer::~EffectPlayer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    if (m_device != 0) SdlAudio::CloseOutput(m_device);
    m_audio.Release();
}

void EffectPlayer::Play(const std::uint8_t* image, std::size_t size) {
    if (image == nullptr || size == 0) return;
    const auto parsed = ParseWavImage({image, size});
    if (!parsed || parsed->data.empty()) return;

    Sound sound{SdlFormat(parsed->format), parsed->format.channels,
                static_cast<int>(parsed->format.samplesPerSecond),
                std::vector<std::uint8_t>(parsed->data.begin(), parsed->data.end())};
    {
        std::lock_guard lock(m_mutex);
        if (m_state == DeviceState::Failed) return;
        // A sound not yet handed over is simply replaced: the newest wins already here.
        m_pending = std::move(sound);
        StartWorker();
    }
    m_wake.notify_one();
}

void EffectPlayer::Warm() {
    {
        std::lock_guard lock(m_mutex);
        if (m_state == DeviceState::Failed) return;
        m_warm = true;
        StartWorker();
    }
    m_wake.notify_one();
}

void EffectPlayer::StartWorker() {
    if (!m_worker.joinable()) m_worker = std::thread(&EffectPlayer::Run, this);
}

bool EffectPlayer::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout, [this] { return !m_pending && !m_warm && !m_busy; });
}

EffectPlayer::DeviceState EffectPlayer::State() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void EffectPlayer::Run() {
    std::unique_lock lock(m_mutex);
    const auto woken = [this] { return m_stopping || m_pending || m_warm; };
    for (;;) {
        // The device is only touched here, so reading it needs no lock.
        if (m_device == 0) {
            m_wake.wait(lock, woken);
        } else if (!m_wake.wait_for(lock, m_closeWhenQuietFor, woken)) {
            lock.unlock();
            CloseDeviceIfQuiet();
            lock.lock();
            continue;
        }
        if (m_stopping) break;
        // A warming alone opens the device, and the wait above starts the quiet time over.
        std::optional<Sound> sound = std::move(m_pending);
        m_pending.reset();
        m_warm = false;
        m_busy = true;
        lock.unlock();
        if (m_state == DeviceState::NotTried) OpenDevice();
        if (m_device != 0 && sound) Send(*sound);
        lock.lock();
        m_busy = false;
        if (!m_pending && !m_warm) m_idle.notify_all();
    }
    m_busy = false;
    m_pending.reset();
    m_warm = false;
    m_idle.notify_all();
    // SDL keeps per-thread data (its error text) for threads it did not start; free ours.
    ForgetSdlThreadData();
}

void EffectPlayer::OpenDevice() {
    DeviceState state = DeviceState::Failed;
    if (m_audio.Acquire()) {
        m_device = SdlAudio::OpenOutput(DeviceSpec());
        if (m_device != 0)
            state = DeviceState::Open;
        else
            m_audio.Release();
    }
    std::lock_guard lock(m_mutex);
    m_state = state;
    if (state == DeviceState::Failed) m_pending.reset();
}

void EffectPlayer::CloseDeviceIfQuiet() {
    if (Sdl()->SDL_GetQueuedAudioSize(m_device) != 0) return;  // still sounding
    SdlAudio::CloseOutput(m_device);
    m_audio.Release();
    m_device = 0;
    std::lock_guard lock(m_mutex);
    m_state = DeviceState::NotTried;  // the next sound opens it again
}

void EffectPlayer::Send(const Sound& sound) {
    const SDL_AudioSpec device = DeviceSpec();
    const bool native = sound.sdlFormat == device.format && sound.channels == device.channels &&
                        sound.rate == device.freq;
    const std::vector<std::uint8_t> converted =
        native ? std::vector<std::uint8_t>{}
               : Convert(sound.sdlFormat, sound.channels, sound.rate, sound.pcm, device);
    const std::vector<std::uint8_t>& pcm = native ? sound.pcm : converted;
    if (pcm.empty()) return;
    Sdl()->SDL_ClearQueuedAudio(m_device);
    Sdl()->SDL_QueueAudio(m_device, pcm.data(), static_cast<Uint32>(pcm.size()));
}

}  // namespace quelvara::sound
