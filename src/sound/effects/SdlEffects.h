// The effects on a device of SDL's, which reaches ALSA where there is no sound server.
#pragma once

#include <memory>

#include "EffectOutput.h"
#include "SdlDevice.h"

// The device is opened in the recordings' own layout and SDL converts for the hardware; a
// sound in another is converted first. A new sound replaces what the device still queues.
class SdlEffects final : public EffectOutput {
  public:
    // Null when no device opens.
    static std::unique_ptr<SdlEffects> Open();

    void Play(const std::shared_ptr<const EffectSound>& sound) override;
    bool Sounding() override;

  private:
    explicit SdlEffects(std::unique_ptr<SdlDevice> device) : device_(std::move(device)) {}

    std::unique_ptr<SdlDevice> device_;
};
