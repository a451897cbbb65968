// The fade at a stop, and the two kinds of audio stream the tune plays through.
#include "MusicOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "FluidApi.h"

FadingRender::FadingRender(fluid_synth_t* synth, int fadeFrames, int drainFrames)
    : synth_(synth), fadeFrames_(std::max(fadeFrames, 0)), drainFrames_(drainFrames) {}

void FadingRender::FadeOut() {
    if (phase_.load() != Phase::Sounding) return;
    fadeLeft_ = fadeFrames_;
    silentFrames_.store(0);
    phase_.store(Phase::Fading);  // publishes fadeLeft_ to the rendering thread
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
        Fluid().fluid_synth_write_float(synth_, frames, left, 0, step, right, 0, step);
        sounding = frames;
    }
    if (phase == Phase::Fading) {
        // Half a cosine from full to nothing: no corner at either end to be heard.
        sounding = std::min(frames, fadeLeft_);
        for (int i = 0; i < sounding; ++i, --fadeLeft_) {
            const double share = double(fadeLeft_) / double(fadeFrames_ + 1);
            const auto gain = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * share));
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

namespace {

// A device of our own on SDL, which converts our float frames to whatever the server takes.
class SdlStream final : public MusicStream {
  public:
    static std::unique_ptr<MusicStream> Open(FadingRender& render, double sampleRate,
                                             int pullFrames) {
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(sampleRate);
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = static_cast<Uint16>(std::clamp(pullFrames, 256, 32768));
        wanted.callback = &SdlStream::Pull;
        wanted.userdata = &render;
        const SDL_AudioDeviceID device = SdlAudio::OpenOutput(wanted);
        if (device == 0) return nullptr;
        return std::unique_ptr<MusicStream>(new SdlStream(device));
    }

    ~SdlStream() override { SdlAudio::CloseOutput(device_); }

  private:
    explicit SdlStream(SDL_AudioDeviceID device) : device_(device) {}

    static void Pull(void* render, Uint8* stream, int bytes) {
        auto* frames = reinterpret_cast<float*>(stream);
        static_cast<FadingRender*>(render)->Render(bytes / int(2 * sizeof(float)), frames,
                                                   frames + 1, 2);
    }

    const SDL_AudioDeviceID device_;
};

// One of FluidSynth's own drivers, given our render in place of the synthesiser.
class FluidStream final : public MusicStream {
  public:
    static std::unique_ptr<MusicStream> Open(fluid_settings_t* settings, FadingRender& render) {
        fluid_audio_driver_t* driver =
            Fluid().new_fluid_audio_driver2(settings, &FluidStream::Pull, &render);
        if (!driver) return nullptr;
        return std::unique_ptr<MusicStream>(new FluidStream(driver));
    }

    ~FluidStream() override { Fluid().delete_fluid_audio_driver(driver_); }

  private:
    explicit FluidStream(fluid_audio_driver_t* driver) : driver_(driver) {}

    static int Pull(void* render, int frames, int effects, float* effect[], int outputs,
                    float* output[]) {
        if (outputs < 2) return FLUID_FAILED;
        static_cast<FadingRender*>(render)->Render(frames, output[0], output[1], 1);
        // The dry pair carries everything, effects included; the driver mixes in the rest.
        for (int i = 2; i < outputs; ++i) std::fill_n(output[i], frames, 0.0f);
        for (int i = 0; i < effects; ++i) std::fill_n(effect[i], frames, 0.0f);
        return FLUID_OK;
    }

    fluid_audio_driver_t* const driver_;
};

}  // namespace

std::pair<std::unique_ptr<MusicStream>, std::string> MusicStream::OpenFirst(
    const std::vector<std::string>& drivers, fluid_settings_t* settings, FadingRender& render,
    SdlAudio& sdl, double sampleRate, int pullFrames) {
    for (const std::string& name : drivers) {
        std::unique_ptr<MusicStream> stream;
        if (name == "sdl2") {
            // An earlier stream of the session may still be shutting down on SDL.
            const bool acquiredHere = !sdl.Held();
            if (!sdl.Acquire()) continue;
            stream = SdlStream::Open(render, sampleRate, pullFrames);
            if (!stream && acquiredHere) sdl.Release();
        } else if (Fluid().fluid_settings_setstr(settings, "audio.driver", name.c_str()) ==
                   FLUID_OK) {
            stream = FluidStream::Open(settings, render);
        }
        if (stream) return {std::move(stream), name};
    }
    return {};
}
