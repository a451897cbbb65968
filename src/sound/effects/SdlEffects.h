// The effects on a device of SDL's, which reaches ALSA where there is no sound server.
#pragma once

#include <cstdint>

#include "EffectOutput.h"
#include "SdlAudio.h"

// The device is opened in the recordings' own layout and SDL converts for the hardware; a
// sound in another is converted first. A new sound replaces what the device still queues.
class SdlEffects final : public EffectOutput {
  public:
    SdlEffects() = default;
    ~SdlEffects() override;
    SdlEffects(const SdlEffects&) = delete;
    SdlEffects& operator=(const SdlEffects&) = delete;

    // SDL's audio, to be held while the device is opened.
    SdlAudio& Audio() { return audio_; }
    // Only while the audio is held; false when no device opens.
    bool OpenDevice();

    void Play(const std::shared_ptr<const EffectSound>& sound) override;
    bool Sounding() override;

  private:
    SdlAudio audio_;
    std::uint32_t device_ = 0;
};
