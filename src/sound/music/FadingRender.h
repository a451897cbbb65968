// The tune's sound as it is rendered: full, fading out at a stop, or silent.
#pragma once

#include <fluidsynth.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// Renders the synthesiser, and on FadeOut brings the sound down to nothing over a few
// milliseconds, so that a stopped tune ends on silence rather than mid-wave (heard as a tick).
// Once faded it synthesises nothing: the synthesiser and the player wait where they stand.
class FadingRender {
  public:
    // `drainFrames` bounds what Restore synthesises unheard to let the reverb die away;
    // `player` (if any) is where the tune stands, noted as each stretch is rendered.
    FadingRender(fluid_synth_t* synth, fluid_player_t* player, int fadeFrames, int drainFrames);

    // From any one thread at a time; the fade begins with the next frames rendered.
    void FadeOut();
    // Full sound again; only while nothing renders (no stream, or under the player's lock).
    // After a whole fade, the reverb still holds the notes the fade silenced, and would give
    // them back at full level: it is first run unheard until it is quiet.
    void Restore();
    bool Faded() const { return phase_.load() == Phase::Silent; }
    // The fade has been made elsewhere (from sound already rendered): every voice is silenced
    // now. Only while nothing renders.
    void Silence();
    int FadeFrames() const { return fadeFrames_; }
    // Frames of silence given since the fade ended.
    std::int64_t SilentFrames() const { return silentFrames_.load(); }

    // `frames` stereo frames, left and right each `step` floats apart.
    void Render(int frames, float* left, float* right, int step);

    fluid_synth_t* Synth() const { return synth_; }
    fluid_player_t* Player() const { return player_; }

    // Frames rendered in all; and the tune's tick at the `frame`th of them, as near as the
    // stretches noted tell (the oldest noted for one rendered long before).
    std::int64_t RenderedFrames() const;
    int TickAt(std::int64_t frame) const;

  private:
    enum class Phase { Sounding, Fading, Silent };
    struct Mark {
        std::int64_t frame = 0;
        int tick = 0;
    };

    void DrainEffects();

    fluid_synth_t* const synth_;
    fluid_player_t* const player_;
    const int fadeFrames_;
    const int drainFrames_;
    std::atomic<Phase> phase_{Phase::Sounding};
    // Owned by the rendering thread once the fade has begun.
    int fadeLeft_ = 0;
    std::atomic<std::int64_t> silentFrames_{0};
    // Enough stretches to reach back over everything a server holds.
    mutable std::mutex marksMutex_;
    std::array<Mark, 64> marks_{};
    std::size_t markCount_ = 0;
    std::int64_t rendered_ = 0;
};
