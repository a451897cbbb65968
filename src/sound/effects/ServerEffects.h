// The effects as a stream of our own on the sound server.
#pragma once

#include <pulse/sample.h>

#include <cstdint>
#include <memory>

#include "EffectOutput.h"
#include "ServerStream.h"

// The stream takes the recordings' own layout, and is opened afresh for a sound in another. A
// new sound is written over what the server still holds of the last, from where the sink is
// mixing, so it is heard at once.
class ServerEffects final : public EffectOutput {
  public:
    // Null when the server gives no stream.
    static std::unique_ptr<ServerEffects> Open(std::shared_ptr<ServerConnection> server);

    void Play(const std::shared_ptr<const EffectSound>& sound) override;
    bool Sounding() override;
    bool Lost() const override { return stream_ == nullptr || stream_->Lost(); }
    void FadeOut() override;

  private:
    ServerEffects() = default;
    bool OpenStream(std::shared_ptr<ServerConnection> server, const pa_sample_spec& layout);

    std::unique_ptr<ServerStream> stream_;
    pa_sample_spec layout_{};
    // The last sound given to the stream, and the frame it starts at there.
    std::shared_ptr<const EffectSound> sounding_;
    std::int64_t soundingFrom_ = 0;
};
