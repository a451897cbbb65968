// The MIDI check on small hand-made tunes of every shape a General MIDI file may take.
#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "MidiImage.h"
#include "SoundFixtures.h"
#include "SoundFontFixture.h"

using soundtest::Bytes;

namespace {

void PutBigEndian(Bytes& b, std::uint32_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
}

Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes b(tag, tag + 4);
    PutBigEndian(b, static_cast<std::uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A track of the given events, closed by its end-of-track event.
Bytes Track(std::initializer_list<std::uint8_t> events) {
    Bytes body(events);
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return Chunk("MTrk", body);
}

// A header announcing `tracks` tracks at 480 ticks a beat, then the chunks as given.
Bytes Midi(int format, int tracks, const std::vector<Bytes>& chunks) {
    Bytes body;
    PutBigEndian(body, static_cast<std::uint32_t>(format), 2);
    PutBigEndian(body, static_cast<std::uint32_t>(tracks), 2);
    PutBigEndian(body, 480, 2);
    Bytes b = Chunk("MThd", body);
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    return b;
}

ProgramSet Programs(std::initializer_list<int> numbers) {
    ProgramSet set;
    for (const int p : numbers) set.set(static_cast<std::size_t>(p));
    return set;
}

}  // namespace

// Each tune is valid and names its programs only in ways a wrong reading of the events before
// them would miss; each cut one byte short anywhere at its end is refused.
TEST(MidiImage, ValidTunesOfEveryShapeAreAcceptedWithTheirPrograms) {
    const struct {
        const char* name;
        Bytes tune;
        ProgramSet programs;
    } cases[] = {
        {"running status for notes and program changes",
         Midi(0, 1,
              {Track({0x00, 0xC0, 0x05, 0x00, 0x07,  // program 5, then 7 without its status
                      0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x3C, 0x00, 0x00, 0x3E, 0x64, 0x60, 0x3E,
                      0x00})}),
         Programs({0, 5, 7})},
        {"pitch bend (two data bytes) before a program change",
         Midi(0, 1,
              {Track({0x00, 0xE0, 0x00, 0x40, 0x00, 0xC0, 0x0A, 0x00, 0x90, 0x3C, 0x64, 0x60, 0x80,
                      0x3C, 0x40})}),
         Programs({0, 10})},
        {"channel pressure (one data byte) before a program change",
         Midi(0, 1,
              {Track({0x00, 0xD1, 0x40, 0x00, 0xC1, 0x0B, 0x00, 0x91, 0x3C, 0x64, 0x60, 0x81, 0x3C,
                      0x40})}),
         Programs({0, 11})},
        {"key pressure and controllers before a program change",
         Midi(0, 1,
              {Track({0x00, 0xA2, 0x3C, 0x20, 0x00, 0xB2, 0x07, 0x64, 0x00, 0xB2, 0x00, 0x08, 0x00,
                      0xC2, 0x0C})}),
         Programs({0, 12})},
        {"several tracks behind a conductor track",
         Midi(1, 3,
              {Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // tempo
                      0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,  // time signature
                      0x00, 0xFF, 0x59, 0x02, 0x01, 0x00,              // key signature
                      0x00, 0xFF, 0x01, 0x03, 'a',  'b',  'c'}),
               Track({0x00, 0xC3, 0x14, 0x00, 0x93, 0x40, 0x50, 0x60, 0x83, 0x40, 0x00}),
               Track({0x00, 0xC9, 0x1E, 0x00, 0x99, 0x26, 0x50, 0x60, 0x89, 0x26, 0x00})}),
         Programs({0, 20, 30})},
        {"system exclusive and an SMPTE offset before a program change",
         Midi(0, 1, {Track({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,  // General MIDI on
                            0x00, 0xFF, 0x54, 0x05, 0x60, 0x00, 0x00, 0x00, 0x00,  // SMPTE offset
                            0x00, 0xC0, 0x15})}),
         Programs({0, 21})},
        {"a chunk of another kind between the tracks",
         Midi(1, 2,
              {Track({0x00, 0xC0, 0x16}), Chunk("XFIH", {0x00, 0x00, 0x00, 0x00}),
               Track({0x00, 0xC1, 0x17})}),
         Programs({0, 22, 23})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(IsPlayableMidiImage(c.tune));
        EXPECT_EQ(MidiPrograms(c.tune), c.programs);

        const Bytes shortFile(c.tune.begin(), c.tune.end() - 1);
        EXPECT_FALSE(IsPlayableMidiImage(shortFile)) << "the file one byte short";
        // The same, with the last track's length telling the truth: its end event is cut short.
        Bytes shortTrack = shortFile;
        std::size_t lengthAt = shortTrack.size();
        while (!(shortTrack[lengthAt - 4] == 'M' && shortTrack[lengthAt - 3] == 'T' &&
                 shortTrack[lengthAt - 2] == 'r' && shortTrack[lengthAt - 1] == 'k'))
            --lengthAt;
        --shortTrack[lengthAt + 3];  // every track here is shorter than 256 bytes
        EXPECT_FALSE(IsPlayableMidiImage(shortTrack)) << "the last track one byte short";
    }
}

// A resumed tune strikes again what was held down where it stopped: a note struck before the
// tick and let go after it, on any track, in the order struck; nothing struck at the tick itself
// (the player strikes that) and nothing let go by then, also by a note-on of velocity 0 given in
// running status.
TEST(MidiImage, TheNotesHeldAtATick) {
    const Bytes tune = Midi(1, 2,
                            {Track({0x00, 0x90, 60, 100,          // key 60 from 0
                                    0x83, 0x60, 0x80, 60, 64,     // to 480
                                    0x00, 0x90, 62, 90,           // key 62 from 480
                                    0x83, 0x60, 62, 0}),          // to 960, running status
                             Track({0x81, 0x70, 0x99, 36, 80,     // drum 36 from 240
                                    0x87, 0x40, 0x89, 36, 0})});  // to 1200
    ASSERT_TRUE(IsPlayableMidiImage(tune));
    const struct {
        std::uint32_t tick;
        std::vector<std::pair<int, int>> held;  // channel and key
    } cases[] = {
        {0, {}},          {100, {{0, 60}}},          {300, {{0, 60}, {9, 36}}},
        {480, {{9, 36}}}, {700, {{9, 36}, {0, 62}}}, {960, {{9, 36}}},
        {5000, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> held;
        for (const HeldNote& note : NotesHeldAt(tune, c.tick))
            held.emplace_back(note.channel, note.key);
        EXPECT_EQ(held, c.held) << "at tick " << c.tick;
    }
    EXPECT_EQ(NotesHeldAt(tune, 100).front().velocity, 100);
}

// What FluidSynth itself makes of a tune: whether a note of it is heard in its first second.
bool FluidSynthSoundsIt(const Bytes& tune, const std::string& soundFont) {
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = new_fluid_player(synth);
    double energy = 0;
    if (fluid_synth_sfload(synth, soundFont.c_str(), 1) != FLUID_FAILED &&
        fluid_player_add_mem(player, tune.data(), tune.size()) == FLUID_OK &&
        fluid_player_play(player) == FLUID_OK) {
        std::vector<float> left(44100), right(44100);
        fluid_synth_write_float(synth, 44100, left.data(), 0, 1, right.data(), 0, 1);
        for (const float s : left) energy += double(s) * s;
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return std::sqrt(energy / 44100) > 1e-4;
}

// The check passes exactly what FluidSynth plays: each tune sounds a note, and FluidSynth is heard
// to play it, or the check refuses it. FluidSynth 2.3 reads the low byte of the track count as
// signed (128 to 255 tracks read as none) and the high byte as if it stood 16 bits up, and drops
// a whole tune over an escaped sequence.
TEST(MidiImage, TheCheckAndFluidSynthAgreeOnWhatPlays) {
    QTemporaryDir dir;
    const std::string font = (dir.path() + "/tiny.sf2").toStdString();
    soundtest::WriteFile(font, soundtest::TinySoundFont());
    const auto tracks = [](int count, std::initializer_list<std::uint8_t> before = {}) {
        Bytes first(before);
        first.insert(first.end(),
                     {0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 64});
        first.insert(first.end(), {0x00, 0xFF, 0x2F, 0x00});
        std::vector<Bytes> chunks{Chunk("MTrk", first)};
        for (int i = 1; i < count; ++i) chunks.push_back(Track({0x00, 0xFF, 0x01, 0x01, 'x'}));
        return Midi(1, count, chunks);
    };
    const struct {
        const char* name;
        Bytes tune;
        MidiCheck check;
    } cases[] = {
        {"one track", tracks(1), MidiCheck::Playable},
        {"127 tracks", tracks(127), MidiCheck::Playable},
        {"128 tracks", tracks(128), MidiCheck::TooManyTracks},
        {"255 tracks", tracks(255), MidiCheck::TooManyTracks},
        {"256 tracks", tracks(256), MidiCheck::TooManyTracks},
        {"300 tracks", tracks(300), MidiCheck::TooManyTracks},
        {"system exclusive", tracks(1, {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7}), MidiCheck::Playable},
        {"an escaped sequence", tracks(1, {0x00, 0xF7, 0x02, 0x12, 0x34}), MidiCheck::NotMidi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckMidiImage(c.tune), c.check);
        EXPECT_EQ(FluidSynthSoundsIt(c.tune, font), c.check == MidiCheck::Playable);
    }
    EXPECT_EQ(MidiTrackCount(tracks(300)), 300u);
}
