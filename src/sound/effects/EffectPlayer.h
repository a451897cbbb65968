// Plays the effects in the background, one at a time for the whole program, the newest winning.
#pragma once

#include <chrono>
#include <memory>

#include "EffectOutput.h"
#include "EffectSound.h"
#include "SoundWorker.h"

// The output is opened by a worker thread on the first sound, so neither a slow sound server
// nor a missing one ever holds up the caller, and closed again once it has been quiet for a
// while: an open stream keeps the sound server's latency low for everyone. An output that
// failed, or a server that went away, is tried afresh by the next sound. Every failure is
// silent.
class EffectPlayer {
  public:
    // The one player that the sound components share, on the game's own output; it lasts as
    // long as the program, and EndBy ends its sound.
    static EffectPlayer& Instance();

    explicit EffectPlayer(
        std::chrono::milliseconds closeWhenQuietFor = std::chrono::seconds(3),
        std::shared_ptr<EffectOutputs> outputs = std::make_shared<GameEffectOutputs>());
    // As EndBy, within SoundWorker::kEndWithin.
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    // Cuts off the sound still playing; null is ignored.
    void Play(std::shared_ptr<const EffectSound> sound);
    // A sound may follow soon: the output is opened now if it is closed, and kept open for the
    // whole quiet time from now. Opening takes tens of milliseconds, which a click would hear.
    void Warm();
    // The program is ending: a sound still playing is faded out, so it ends on silence, and heard
    // so by `by` at the latest; whatever still waits on a server then is given up. No sound
    // plays after it.
    void EndBy(SoundWorker::Clock::time_point by);

  private:
    struct State;

    void Post();

    const std::shared_ptr<State> state_;
    SoundWorker worker_;
};
