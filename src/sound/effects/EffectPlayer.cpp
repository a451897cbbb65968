// The effects' worker: opens the output for a sound, hands it over, and closes it when quiet.
#include "EffectPlayer.h"

#include "SdlApi.h"

EffectPlayer& EffectPlayer::Instance() {
    static EffectPlayer player;
    return player;
}

EffectPlayer::EffectPlayer(std::chrono::milliseconds closeWhenQuietFor,
                           std::shared_ptr<EffectOutputs> outputs)
    : closeWhenQuietFor_(closeWhenQuietFor), outputs_(std::move(outputs)) {}

EffectPlayer::~EffectPlayer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (output_) output_->FadeOut();
    output_.reset();
}

void EffectPlayer::Play(std::shared_ptr<const EffectSound> sound) {
    if (!sound || sound->samples.empty()) return;
    {
        std::lock_guard lock(mutex_);
        // A sound not yet handed over is simply replaced: the newest wins already here.
        pending_ = std::move(sound);
        StartWorker();
    }
    wake_.notify_one();
}

void EffectPlayer::Warm() {
    {
        std::lock_guard lock(mutex_);
        warm_ = true;
        StartWorker();
    }
    wake_.notify_one();
}

void EffectPlayer::StartWorker() {
    if (!worker_.joinable()) worker_ = std::thread(&EffectPlayer::Run, this);
}

void EffectPlayer::Run() {
    std::unique_lock lock(mutex_);
    const auto woken = [this] { return stopping_ || pending_ || warm_; };
    for (;;) {
        // The output is only touched here, so reading it needs no lock.
        if (!output_) {
            wake_.wait(lock, woken);
        } else if (!wake_.wait_for(lock, closeWhenQuietFor_, woken)) {
            lock.unlock();
            if (output_->Lost() || !output_->Sounding()) output_.reset();
            lock.lock();
            continue;
        }
        if (stopping_) break;
        // A warming alone opens the output, and the wait above starts the quiet time over.
        Sound sound = std::move(pending_);
        pending_.reset();
        warm_ = false;
        lock.unlock();
        // A server that went away is let go, and the output chosen afresh.
        if (output_ && output_->Lost()) output_.reset();
        if (!output_) output_ = outputs_->Open();
        if (output_ && sound) output_->Play(sound);
        lock.lock();
    }
    pending_.reset();
    warm_ = false;
    // SDL keeps per-thread data (its error text) for threads it did not start; free ours.
    ForgetSdlThreadData();
}
