// An output device of SDL's, which reaches ALSA where there is no sound server, opened the one
// way the effects and the tune both use it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

struct SDL_AudioSpec;

// SDL's audio subsystem is held for as long as the device is open. SDL's open has no deadline of
// its own (its PulseAudio back end, and ALSA's plug-in for a server, wait on a server without
// end), so it is given one: an open that takes longer is left to finish alone, closing what it
// opened, and SDL is not asked again for the rest of the run.
class SdlDevice {
  public:
    static constexpr std::chrono::seconds kOpenWithin{2};

    // The default output opened for `wanted` exactly (SDL converts for the hardware), paused;
    // null when none opens in time. Every failure is silent: the caller goes without sound.
    static std::unique_ptr<SdlDevice> Open(const SDL_AudioSpec& wanted);
    ~SdlDevice();
    SdlDevice(const SdlDevice&) = delete;
    SdlDevice& operator=(const SdlDevice&) = delete;

    std::uint32_t Id() const { return id_; }
    void Start();

  private:
    explicit SdlDevice(std::uint32_t id) : id_(id) {}

    const std::uint32_t id_;
};
