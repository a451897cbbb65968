// How the background tune is played: the SoundFont, the audio outputs tried and their timing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Outputs.h"

class MusicOutputs;

struct MusicPlayerOptions {
    std::string soundFont = "/usr/share/sounds/sf2/default-GM.sf2";
    // Tried in turn, as the effects are, and none at all when none opens: the open fails with
    // the reason. (FluidSynth's own drivers reach nothing more, and its PulseAudio one costs two
    // to four times the CPU for the same tune.)
    std::vector<Output> outputs{Output::Server, Output::Sdl};
    // Where the streams are opened instead of the game's own output: none, but a test's output
    // that records.
    std::shared_ptr<MusicOutputs> streams;
    double sampleRate = 44100.0;
    // FluidSynth's default of 64 frames keeps a core busy; at 4096 (93 ms) the tune costs under
    // 2 % of a core.
    int periodSize = 4096;
    // What the sound server holds ahead of what is heard. On a busy machine every thread, even
    // a real-time one, can stand still for 100 ms and more: two periods ahead (186 ms) ran dry
    // about once in two minutes beside four compiles, four (372 ms) not once in ten. Our own
    // stream refills it a period at a time and replaces it at a stop; SDL asks for all of it at
    // once (its target length is one pull), and its stop is heard once the server has played
    // out what it holds, a quarter to three quarters of a second after the call.
    int periodsAhead = 4;
    // Loads only the presets the tune's programs reach: the same sound, without the tables of
    // the rest of the SoundFont (about 4 MB of a General MIDI font).
    bool cutSoundFont = true;
    // Stop and Close bring the sound down over this long rather than cutting it mid-wave,
    // which is heard as a tick; 0 cuts.
    double fadeOutSeconds = 0.010;
};
