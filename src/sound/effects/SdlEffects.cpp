// The effects on SDL's device: each sound queued in place of the last.
#include "SdlEffects.h"

#include <SDL.h>

#include <algorithm>
#include <span>
#include <vector>

#include "SdlApi.h"

namespace {

// The recordings are mono at 11,025 Hz; the device is opened in that layout and SDL converts
// for the hardware, so the usual sound needs no work of ours.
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

}  // namespace

std::unique_ptr<SdlEffects> SdlEffects::Open() {
    std::unique_ptr<SdlDevice> device = SdlDevice::Open(DeviceSpec());
    if (!device) return nullptr;
    device->Start();
    return std::unique_ptr<SdlEffects>(new SdlEffects(std::move(device)));
}

void SdlEffects::Play(const std::shared_ptr<const EffectSound>& played) {
    const EffectSound& sound = *played;
    const SDL_AudioSpec device = DeviceSpec();
    const bool native = sound.channels == device.channels && sound.rate == device.freq;
    const std::vector<std::uint8_t> converted =
        native ? std::vector<std::uint8_t>{} : Convert(sound, device);
    const std::span<const std::uint8_t> pcm =
        native ? AsBytes(sound.samples) : std::span<const std::uint8_t>(converted);
    if (pcm.empty()) return;
    Sdl()->SDL_ClearQueuedAudio(device_->Id());
    Sdl()->SDL_QueueAudio(device_->Id(), pcm.data(), static_cast<Uint32>(pcm.size()));
}

bool SdlEffects::Sounding() {
    return Sdl()->SDL_GetQueuedAudioSize(device_->Id()) != 0;
}
