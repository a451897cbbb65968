// The fade at a stop, and the run-out of the reverb before a resume.
#include "FadingRender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Fade.h"
#include "FluidApi.h"

FadingRender::FadingRender(fluid_synth_t* synth, fluid_player_t* player, int fadeFrames,
                           int drainFrames)
    : synth_(synth),
      player_(player),
      fadeFrames_(std::max(fadeFrames, 0)),
      drainFrames_(drainFrames) {}

void FadingRender::FadeOut() {
    if (phase_.load() != Phase::Sounding) return;
    fadeLeft_ = fadeFrames_;
    silentFrames_.store(0);
    phase_.store(Phase::Fading);  // publishes fadeLeft_ to the rendering thread
}

void FadingRender::Silence() {
    Fluid().fluid_synth_all_sounds_off(synth_, -1);
    silentFrames_.store(0);
    phase_.store(Phase::Silent);
}

std::int64_t FadingRender::RenderedFrames() const {
    std::lock_guard lock(marksMutex_);
    return rendered_;
}

int FadingRender::TickAt(std::int64_t frame) const {
    std::lock_guard lock(marksMutex_);
    if (markCount_ == 0) return player_ ? Fluid().fluid_player_get_current_tick(player_) : 0;
    const std::size_t oldest = markCount_ > marks_.size() ? markCount_ - marks_.size() : 0;
    const Mark* before = &marks_[oldest % marks_.size()];
    for (std::size_t i = oldest; i < markCount_; ++i) {
        const Mark& mark = marks_[i % marks_.size()];
        if (mark.frame > frame) {
            // Between two marks the tick moves on evenly enough for a few tens of milliseconds.
            if (mark.frame == before->frame || frame <= before->frame) return before->tick;
            return before->tick +
                   static_cast<int>((mark.tick - before->tick) * (frame - before->frame) /
                                    (mark.frame - before->frame));
        }
        before = &mark;
    }
    return before->tick;
}

void FadingRender::Restore() {
    if (phase_.load() == Phase::Silent) DrainEffects();
    phase_.store(Phase::Sounding);
}

void FadingRender::DrainEffects() {
    // FluidSynth has no call that empties its reverb, so it is run with no voice until two
    // stretches in a row (longer than its delays) would round to nothing at 16 bits. The player
    // is stopped, and picks up its timing afresh at the next play.
    constexpr int kStretch = 4096;
    constexpr float kNothing = 0.5f / 32768.0f;
    std::vector<float> left(kStretch), right(kStretch);
    int quiet = 0;
    for (int done = 0; done < drainFrames_ && quiet < 2; done += kStretch) {
        Fluid().fluid_synth_write_float(synth_, kStretch, left.data(), 0, 1, right.data(), 0, 1);
        float loudest = 0.0f;
        for (int i = 0; i < kStretch; ++i)
            loudest = std::max({loudest, std::abs(left[i]), std::abs(right[i])});
        quiet = loudest < kNothing ? quiet + 1 : 0;
    }
}

void FadingRender::Render(int frames, float* left, float* right, int step) {
    const Phase phase = phase_.load();
    int sounding = 0;
    if (phase != Phase::Silent) {
        if (player_) {
            std::lock_guard lock(marksMutex_);
            marks_[markCount_++ % marks_.size()] = {rendered_,
                                                    Fluid().fluid_player_get_current_tick(player_)};
        }
        Fluid().fluid_synth_write_float(synth_, frames, left, 0, step, right, 0, step);
        sounding = frames;
    }
    {
        std::lock_guard lock(marksMutex_);
        rendered_ += frames;
    }
    if (phase == Phase::Fading) {
        sounding = std::min(frames, fadeLeft_);
        for (int i = 0; i < sounding; ++i, --fadeLeft_) {
            const float gain = FadeGain(fadeFrames_ - fadeLeft_, fadeFrames_);
            left[i * step] *= gain;
            right[i * step] *= gain;
        }
        if (fadeLeft_ == 0) {
            // Notes still dying away would otherwise sound again, unfaded, when the tune resumes.
            Fluid().fluid_synth_all_sounds_off(synth_, -1);
            phase_.store(Phase::Silent);
        }
    }
    for (int i = sounding; i < frames; ++i) left[i * step] = right[i * step] = 0.0f;
    if (sounding < frames) silentFrames_ += frames - sounding;
}
