// Tells whether a Standard MIDI File held in memory is whole enough for FluidSynth to play.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "SoundFontCut.h"

// A header FluidSynth takes (length 6, format 0 to 2, metrical division), at least one track,
// and every track it announces present, within the image and made of events that end inside
// their chunk. FluidSynth accepts a cut-short or trackless file when it is added and then
// silently plays nothing, so this is checked before.
bool IsPlayableMidiImage(std::span<const std::uint8_t> image);

// Program 0 and every program a playable image's program changes name, on any channel, as
// FluidSynth reads their data bytes.
ProgramSet MidiPrograms(std::span<const std::uint8_t> image);

// The notes a playable image strikes with each program, as the cut keeps them: nothing for an
// image that is not playable.
TuneNotes MidiNotes(std::span<const std::uint8_t> image);

struct HeldNote {
    std::uint8_t channel = 0;
    std::uint8_t key = 0;
    std::uint8_t velocity = 0;
};

// The notes a playable image holds down at `tick`: struck before it and not let go until after
// it, on every track, in the order they were struck. A player that seeks to `tick` strikes none
// of them again, so a resumed tune would be silent until its next note.
std::vector<HeldNote> NotesHeldAt(std::span<const std::uint8_t> image, std::uint32_t tick);
