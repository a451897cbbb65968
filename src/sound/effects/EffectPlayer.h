// Plays the effects in the background, one at a time for the whole program, the newest winning.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "EffectOutput.h"
#include "EffectSound.h"

// The output is opened by a worker thread on the first sound, so neither a slow sound server
// nor a missing one ever holds up the caller, and closed again once it has been quiet for a
// while: an open stream keeps the sound server's latency low for everyone. An output that
// failed, or a server that went away, is tried afresh by the next sound. Every failure is
// silent.
class EffectPlayer {
  public:
    // The one player that the sound components share, on the game's own output.
    static EffectPlayer& Instance();

    explicit EffectPlayer(
        std::chrono::milliseconds closeWhenQuietFor = std::chrono::seconds(3),
        std::shared_ptr<EffectOutputs> outputs = std::make_shared<GameEffectOutputs>());
    // A sound still playing is faded out, so the program ends on silence.
    ~EffectPlayer();
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;

    // Cuts off the sound still playing; null is ignored.
    void Play(std::shared_ptr<const EffectSound> sound);
    // A sound may follow soon: the output is opened now if it is closed, and kept open for the
    // whole quiet time from now. Opening takes tens of milliseconds, which a click would hear.
    void Warm();

  private:
    using Sound = std::shared_ptr<const EffectSound>;

    // Call locked.
    void StartWorker();
    void Run();

    const std::chrono::milliseconds closeWhenQuietFor_;
    const std::shared_ptr<EffectOutputs> outputs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    Sound pending_;
    bool warm_ = false;  // a Warm not yet seen by the worker
    bool stopping_ = false;
    // Only the worker touches it, and the destructor once the worker has gone.
    std::unique_ptr<EffectOutput> output_;
    std::thread worker_;
};
