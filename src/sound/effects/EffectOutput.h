// Where the effects go out, and how that is opened: the game's own output, or one of a test's.
#pragma once

#include <memory>

#include "EffectSound.h"

// One open output for the effects, used from one thread at a time.
class EffectOutput {
  public:
    virtual ~EffectOutput() = default;
    // In place of whatever still sounds: the newest wins.
    virtual void Play(const std::shared_ptr<const EffectSound>& sound) = 0;
    // Whether what was played is still being heard; an output closed then would cut it off.
    virtual bool Sounding() = 0;
    // Its server went away or stalled: it plays nothing any more, and a new output must take its
    // place.
    virtual bool Lost() const { return false; }
    // At the program's end: what still sounds is brought down to silence, and heard so.
    virtual void FadeOut() {}
};

class EffectOutputs {
  public:
    virtual ~EffectOutputs() = default;
    // Null when none opens.
    virtual std::unique_ptr<EffectOutput> Open() = 0;
};

// The game's own output, the one every sound of the game takes (OpenOutput): a stream of our
// own on the sound server, else SDL's device, else none.
class GameEffectOutputs final : public EffectOutputs {
  public:
    std::unique_ptr<EffectOutput> Open() override;
};
