// The effects' worker: opens the output for a sound, hands it over, and closes it when quiet.
#include "EffectPlayer.h"

#include <mutex>

#include "SdlApi.h"
#include "SoundOutput.h"

// What the worker's jobs use, kept alive by them should the player go first.
struct EffectPlayer::State {
    using Clock = SoundWorker::Clock;

    State(std::chrono::milliseconds quiet, std::shared_ptr<EffectOutputs> ways)
        : quietFor(quiet), outputs(std::move(ways)) {}

    const std::chrono::milliseconds quietFor;
    const std::shared_ptr<EffectOutputs> outputs;
    std::mutex mutex;
    std::shared_ptr<const EffectSound> pending;  // not yet handed over: the newest replaces it
    bool posted = false;                         // a job is on its way to hand it over
    bool ended = false;
    Clock::time_point lastUse;
    // Only the worker touches it.
    std::unique_ptr<EffectOutput> output;

    // On the worker: hands over what is pending, opening the output first if need be.
    void Hand() {
        std::shared_ptr<const EffectSound> sound;
        {
            std::lock_guard lock(mutex);
            sound = std::move(pending);
            pending.reset();
            posted = false;
            if (ended) return;
            lastUse = Clock::now();
        }
        // A server that went away is let go, and the output chosen afresh.
        if (output && output->Lost()) output.reset();
        if (!output) output = outputs->Open();
        if (output && sound) output->Play(sound);
    }

    // On the worker, a quiet time after a use: the output is closed, unless used since (that use
    // looks again) or still heard. Whether to look again a quiet time on.
    bool CloseIfQuiet() {
        {
            std::lock_guard lock(mutex);
            if (Clock::now() < lastUse + quietFor) return false;
        }
        if (!output) return false;
        if (!output->Lost() && output->Sounding()) return true;
        output.reset();
        return false;
    }

    static void LookWhenQuiet(const std::shared_ptr<State>& state,
                              const SoundWorker::Poster& post) {
        post(
            [state, post] {
                if (state->CloseIfQuiet()) LookWhenQuiet(state, post);
            },
            Clock::now() + state->quietFor);
    }
};

EffectPlayer& EffectPlayer::Instance() {
    // Never destroyed: the program's end goes through EndBy, and no destructor at the exit may
    // wait on a server.
    static EffectPlayer* const player = new EffectPlayer;
    return *player;
}

EffectPlayer::EffectPlayer(std::chrono::milliseconds closeWhenQuietFor,
                           std::shared_ptr<EffectOutputs> outputs)
    : state_(std::make_shared<State>(closeWhenQuietFor, std::move(outputs))),
      // SDL keeps per-thread data (its error text) for threads it did not start.
      worker_(ForgetSdlThreadData) {}

EffectPlayer::~EffectPlayer() {
    EndBy(SoundWorker::Clock::now() + SoundWorker::kEndWithin);
}

void EffectPlayer::Play(std::shared_ptr<const EffectSound> sound) {
    if (!sound || sound->samples.empty()) return;
    std::lock_guard lock(state_->mutex);
    // A sound not yet handed over is simply replaced: the newest wins already here.
    state_->pending = std::move(sound);
    Post();
}

void EffectPlayer::Warm() {
    std::lock_guard lock(state_->mutex);
    Post();
}

void EffectPlayer::Post() {
    if (state_->posted || state_->ended) return;
    state_->posted = true;
    worker_.Post([state = state_, post = worker_.Posting()] {
        state->Hand();
        State::LookWhenQuiet(state, post);
    });
}

void EffectPlayer::EndBy(SoundWorker::Clock::time_point by) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->ended) return;
        state_->ended = true;
        state_->pending.reset();
    }
    worker_.Post([state = state_] {
        if (state->output) state->output->FadeOut();
        state->output.reset();
    });
    if (!worker_.Drain(by)) StopWaitingForSound();
    worker_.EndBy(by);
}
