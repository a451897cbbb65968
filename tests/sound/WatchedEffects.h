// The effects' outputs watched by a test: what opened, failed, was played and closed, through
// the game's own outputs (or any other given).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "EffectOutput.h"
#include "EffectPlayer.h"

class WatchedEffects : public EffectOutputs, public std::enable_shared_from_this<WatchedEffects> {
  public:
    struct Counts {
        int opened = 0;  // outputs opened in all
        int failed = 0;  // opens that gave none
        int played = 0;  // sounds handed to an output
        int open = 0;    // outputs open now
    };

    explicit WatchedEffects(
        std::shared_ptr<EffectOutputs> real = std::make_shared<GameEffectOutputs>())
        : real_(std::move(real)) {}

    std::unique_ptr<EffectOutput> Open() override;

    Counts Now() const {
        std::lock_guard lock(mutex_);
        return counts_;
    }
    // Until `holds` is true of the counts; false when it is not within `within`.
    bool WaitFor(const std::function<bool(const Counts&)>& holds,
                 std::chrono::milliseconds within = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, within, [&] { return holds(counts_); });
    }

  private:
    class Output;
    template <typename Change>
    void Note(Change change) {
        {
            std::lock_guard lock(mutex_);
            change(counts_);
        }
        changed_.notify_all();
    }

    const std::shared_ptr<EffectOutputs> real_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Counts counts_;
};

class WatchedEffects::Output final : public EffectOutput {
  public:
    Output(std::shared_ptr<WatchedEffects> watch, std::unique_ptr<EffectOutput> real)
        : watch_(std::move(watch)), real_(std::move(real)) {}
    ~Output() override {
        real_.reset();
        watch_->Note([](Counts& c) { --c.open; });
    }
    void Play(const std::shared_ptr<const EffectSound>& sound) override {
        real_->Play(sound);
        watch_->Note([](Counts& c) { ++c.played; });
    }
    bool Sounding() override { return real_->Sounding(); }
    bool Lost() const override { return real_->Lost(); }
    void FadeOut() override { real_->FadeOut(); }

  private:
    std::shared_ptr<WatchedEffects> watch_;
    std::unique_ptr<EffectOutput> real_;
};

inline std::unique_ptr<EffectOutput> WatchedEffects::Open() {
    std::unique_ptr<EffectOutput> real = real_->Open();
    if (!real) {
        Note([](Counts& c) { ++c.failed; });
        return nullptr;
    }
    Note([](Counts& c) {
        ++c.opened;
        ++c.open;
    });
    return std::make_unique<Output>(shared_from_this(), std::move(real));
}

// An effect player on watched outputs whose Play and Warm return once its worker has done them.
class WatchedPlayer {
  public:
    explicit WatchedPlayer(std::chrono::milliseconds closeWhenQuietFor = std::chrono::seconds(3))
        : player_(closeWhenQuietFor, watch_) {}

    // Until the sound has been handed to an output, or no output opened for it.
    bool Play(std::shared_ptr<const EffectSound> sound) {
        const WatchedEffects::Counts before = watch_->Now();
        player_.Play(std::move(sound));
        return watch_->WaitFor([&before](const WatchedEffects::Counts& c) {
            return c.played > before.played || c.failed > before.failed;
        });
    }
    // Until an output is open, or none opened.
    bool Warm() {
        const WatchedEffects::Counts before = watch_->Now();
        player_.Warm();
        return watch_->WaitFor([&before](const WatchedEffects::Counts& c) {
            return c.open > 0 || c.failed > before.failed;
        });
    }
    WatchedEffects& Watch() { return *watch_; }
    WatchedEffects::Counts Now() const { return watch_->Now(); }

  private:
    // First, as the player's outputs report to it until the player has gone.
    std::shared_ptr<WatchedEffects> watch_ = std::make_shared<WatchedEffects>();
    EffectPlayer player_;
};
