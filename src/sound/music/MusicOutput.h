// The tune's sound on its way out: rendered with a short fade at a stop, into an audio stream.
#pragma once

#include <fluidsynth.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SdlAudio.h"

// Renders the synthesiser, and on FadeOut brings the sound down to nothing over a few
// milliseconds, so that a stopped tune ends on silence rather than mid-wave (heard as a tick).
// Once faded it synthesises nothing: the synthesiser and the player wait where they stand.
class FadingRender {
  public:
    // `drainFrames` bounds what Restore synthesises unheard to let the reverb die away.
    FadingRender(fluid_synth_t* synth, int fadeFrames, int drainFrames);

    // From any one thread at a time; the fade begins with the next frames rendered.
    void FadeOut();
    // Full sound again; only while nothing renders (no stream, or under the player's lock).
    // After a whole fade, the reverb still holds the notes the fade silenced, and would give
    // them back at full level: it is first run unheard until it is quiet.
    void Restore();
    bool Faded() const { return phase_.load() == Phase::Silent; }
    // Frames of silence given since the fade ended.
    std::int64_t SilentFrames() const { return silentFrames_.load(); }

    // `frames` stereo frames, left and right each `step` floats apart.
    void Render(int frames, float* left, float* right, int step);

  private:
    enum class Phase { Sounding, Fading, Silent };

    void DrainEffects();

    fluid_synth_t* const synth_;
    const int fadeFrames_;
    const int drainFrames_;
    std::atomic<Phase> phase_{Phase::Sounding};
    // Owned by the rendering thread once the fade has begun.
    int fadeLeft_ = 0;
    std::atomic<std::int64_t> silentFrames_{0};
};

// One open audio stream pulling its sound from a FadingRender.
class MusicStream {
  public:
    virtual ~MusicStream() = default;

    // The first of `drivers` that opens, and its name; no stream when none does. "sdl2" is a
    // device of our own on SDL (FluidSynth's SDL driver takes no render callback), pulling
    // `pullFrames` at a time; any other name is a FluidSynth audio driver, which takes its
    // period from the settings.
    static std::pair<std::unique_ptr<MusicStream>, std::string> OpenFirst(
        const std::vector<std::string>& drivers, fluid_settings_t* settings, FadingRender& render,
        SdlAudio& sdl, double sampleRate, int pullFrames);
};
