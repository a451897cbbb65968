// Tells whether a Standard MIDI File held in memory is whole enough for FluidSynth to play.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "SoundFontCut.h"

// FluidSynth 2.3 reads the low byte of the track count as signed, and holds at most 128 tracks:
// a tune of 128 tracks or more plays as silence.
inline constexpr std::uint32_t kMostTracks = 127;

enum class MidiCheck { Playable, NotMidi, TooManyTracks };

// Playable: a header FluidSynth takes (length 6, format 0 to 2, metrical division), one to
// kMostTracks tracks, and every track it announces present, within the image and made of events
// FluidSynth reads that end inside their chunk. FluidSynth accepts anything else when it is added
// and then silently plays nothing, so this is checked before. TooManyTracks: all that, but for
// the count of its tracks.
MidiCheck CheckMidiImage(std::span<const std::uint8_t> image);
inline bool IsPlayableMidiImage(std::span<const std::uint8_t> image) {
    return CheckMidiImage(image) == MidiCheck::Playable;
}
// The count of tracks the header announces.
std::uint32_t MidiTrackCount(std::span<const std::uint8_t> image);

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
