// The SoundFont cut: what it keeps, that FluidSynth plays it exactly as the whole file, and the
// files it leaves whole.
#include <gtest/gtest.h>
#include <time.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <tuple>

#include "FluidApi.h"
#include "FluidLog.h"
#include "GeneralMidiFonts.h"
#include "MidiImage.h"
#include "MusicPlayer.h"
#include "RecordedTune.h"
#include "SoundFixtures.h"
#include "SoundFontCut.h"
#include "SoundFontFixture.h"
#include "SoundFontLoader.h"
#include "TestInputs.h"

using soundtest::Bytes;

namespace {

// Serves a font held in memory through the read callback that the cut takes. The lambda keeps a
// reference, so the bytes must outlive the returned function.
SourceRead ReadFrom(const Bytes& bytes) {
    return [&bytes](std::uint64_t offset, std::span<std::uint8_t> into) {
        // The subtraction comes after the first test, when offset is known to be at most
        // bytes.size(), so it cannot wrap; offset + into.size() could overflow.
        if (offset > bytes.size() || into.size() > bytes.size() - offset) return false;
        std::memcpy(into.data(), bytes.data() + offset, into.size());
        return true;
    };
}

Bytes ImageBytes(const SoundFontImage& image) {
    Bytes bytes(image.Size());
    EXPECT_TRUE(image.Read(0, bytes));
    return bytes;
}

std::optional<SoundFontImage> Cut(const Bytes& font, std::initializer_list<int> programs) {
    ProgramSet set;
    for (const int p : programs) set.set(static_cast<std::size_t>(p));
    return CutSoundFont(font.size(), ReadFrom(font), set);
}

// The presets of a SoundFont as (name, bank, program), read straight from its preset headers.
using Preset = std::tuple<std::string, int, int>;
std::vector<Preset> PresetsOf(const Bytes& font) {
    const char tag[] = "phdr";
    const auto at = std::search(font.begin(), font.end(), tag, tag + 4);
    if (at == font.end()) return {};
    // Skips the 4-byte tag and the 4-byte size to reach the first record. The size is then read
    // back from just before it, by its low three bytes, at 38 bytes a record.
    const std::size_t start = static_cast<std::size_t>(at - font.begin()) + 8;
    const std::size_t count = (font[start - 4] | font[start - 3] << 8 | font[start - 2] << 16) / 38;
    std::vector<Preset> presets;
    // The last record only closes the table and is no preset: five presets stand as six records,
    // and the loop stops after five.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::uint8_t* r = font.data() + start + i * 38;
        // A name can fill its 20 bytes with no zero at the end, hence strnlen. The program stands
        // at byte 20 and the bank at byte 22, but the tuple holds the bank first.
        presets.emplace_back(std::string(reinterpret_cast<const char*>(r),
                                         strnlen(reinterpret_cast<const char*>(r), 20)),
                             r[22] | r[23] << 8, r[20] | r[21] << 8);
    }
    return presets;
}

// A SoundFont's samples as its tables and data give them: name, partner, type and points.
struct SampleRecord {
    std::string name;
    // An index into the same font's sample table. It means nothing in another font, so partners
    // are compared by name.
    std::size_t link = 0;
    std::uint16_t type = 0;
    Bytes points;
};
std::vector<SampleRecord> SamplesOf(const Bytes& font) {
    // Gives the offset of a chunk's body, 8 bytes past the first match of its tag. The tag must be
    // present: otherwise the search yields the end and the offset lies beyond the font.
    auto dataOf = [&font](const char* tag) {
        return static_cast<std::size_t>(std::search(font.begin(), font.end(), tag, tag + 4) -
                                        font.begin()) +
               8;
    };
    auto le = [&font](std::size_t at, int width) {
        std::uint32_t value = 0;
        // Goes from the highest byte down, as the numbers are little-endian: 0x2C 0x01 at width 2
        // gives 0x01, then 0x012C = 300.
        for (int i = width; i-- > 0;) value = value << 8 | font[at + static_cast<std::size_t>(i)];
        return value;
    };
    const std::size_t smpl = dataOf("smpl"), shdr = dataOf("shdr");
    std::vector<SampleRecord> samples;
    // The chunk's size stands 4 bytes before its body. Six samples and the closing record take 7 *
    // 46 = 322 bytes, and the loop reads six.
    for (std::size_t i = 0; i + 1 < le(shdr - 4, 4) / 46; ++i) {
        const std::size_t r = shdr + i * 46;
        const char* name = reinterpret_cast<const char*>(font.data() + r);
        // Start and end count 16-bit points from the beginning of the smpl body, so they are
        // doubled to become byte offsets.
        const auto begin = font.begin() + static_cast<std::ptrdiff_t>(smpl + 2 * le(r + 20, 4));
        const auto end = font.begin() + static_cast<std::ptrdiff_t>(smpl + 2 * le(r + 24, 4));
        samples.push_back({std::string(name, strnlen(name, 20)), le(r + 42, 2),
                           static_cast<std::uint16_t>(le(r + 44, 2)), Bytes(begin, end)});
    }
    return samples;
}

// Several channels, each reaching a preset another way: bank 0, a bank the font has, a bank
// it lacks (FluidSynth falls back to bank 0), the drum channel, and a program no bank has.
Bytes ManyWayTune() {
    Bytes track;
    auto event = [&track](std::initializer_list<std::uint8_t> e) { track.insert(track.end(), e); };
    event({0x00, 0xC0, 0x00});                          // piano
    event({0x00, 0xB1, 0x00, 0x08, 0x00, 0xC1, 0x05});  // bank 8, program 5
    event({0x00, 0xC2, 0x05});                          // bank 0, program 5
    event({0x00, 0xB3, 0x00, 0x03, 0x00, 0xC3, 0x21});  // bank 3, program 33
    event({0x00, 0xC4, 0x07});                          // program 7
    event({0x00, 0xC9, 0x00});                          // the drum kit
    for (int round = 0; round < 3; ++round) {
        for (const std::uint8_t channel : {0, 1, 2, 3, 4, 9}) {
            // The drum keys are 38, 39 and 40; the others run from 55 (channel 0, first round) to
            // 67 (channel 4, last round).
            const std::uint8_t key = channel == 9 ? 38 + round : 55 + round * 4 + channel;
            event({0x00, static_cast<std::uint8_t>(0x90 | channel), key, 0x70});
            // The delta 0x81 0x70 is 128 + 112 = 240 ticks, half a quarter note at the header's
            // 480. The next note starts at delta 0, so the channels sound one after another.
            event({0x81, 0x70, static_cast<std::uint8_t>(0x80 | channel), key, 0x40});
        }
    }
    event({0x00, 0xFF, 0x2F, 0x00});
    Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(track.size() >> shift & 0xFF));
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

// The whole tune, synthesised by hand to its end.
std::vector<std::int16_t> Render(const std::string& font, const std::string& tune, bool cut) {
    const auto recorded = std::make_shared<RecordedTune>();
    MusicPlayerOptions options = RecordedBy(recorded, 22050);
    options.soundFont = font;
    options.cutSoundFont = cut;
    MusicPlayer player(options);
    player.SetFileName(tune);
    player.Open();
    // The cut is loaded by a name of its own.
    EXPECT_EQ(recorded->SoundFontName() == font, !cut) << "the cut was not what FluidSynth loaded";
    player.Play();
    std::vector<std::int16_t> sound;
    for (int second = 0; second < 600 && !player.IsStopped(); ++second) {
        const auto part = recorded->Pull(22050);
        sound.insert(sound.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(player.IsStopped()) << "the tune did not end";
    return sound;
}

// The tune played to its end on the cut and on the whole font, sample for sample.
void ExpectTheCutSoundsAsTheWhole(const std::string& font, const std::string& tune) {
    const auto programs = MidiPrograms(soundtest::ReadFile(tune));
    const auto notes = MidiNotes(soundtest::ReadFile(tune));
    ASSERT_TRUE(SoundFontLoader(font, programs, &notes, true).IsCut());
    const auto whole = Render(font, tune, false);
    const auto cut = Render(font, tune, true);
    ASSERT_EQ(cut.size(), whole.size());
    EXPECT_TRUE(cut == whole) << "the cut sounds different";
    EXPECT_GT(*std::max_element(whole.begin(), whole.end()), 1000) << "silence compared";
}

// The cut of each General MIDI font Debian carries, chosen by its path.
class SoundFontCut : public ::testing::TestWithParam<soundtest::GeneralMidiFont> {
  protected:
    void SetUp() override { ASSERT_TRUE(soundtest::Installed(GetParam())); }
};

INSTANTIATE_TEST_SUITE_P(Fonts, SoundFontCut, ::testing::ValuesIn(soundtest::kGeneralMidiFonts),
                         soundtest::FontName);

}  // namespace

TEST(SoundFontCut, KeepsEveryPresetOfTheTunesProgramsInEveryBankAndNothingElse) {
    const Bytes tiny = soundtest::TinySoundFont();
    const auto cut = Cut(tiny, {0, 5});
    ASSERT_TRUE(cut);
    const Bytes image = ImageBytes(*cut);
    EXPECT_EQ(
        PresetsOf(image),
        (std::vector<Preset>{{"Piano", 0, 0}, {"Keys", 0, 5}, {"Pad", 8, 5}, {"Kit", 128, 0}}));
    // The bass's instrument and sample are gone with it.
    EXPECT_LT(image.size(), tiny.size() - 2 * 500);
    EXPECT_EQ(std::search(image.begin(), image.end(), "BassI", "BassI" + 5), image.end());
}

TEST_P(SoundFontCut, KeepsEveryPresetOfTheGamesTunesProgramsAndNothingElse) {
    const Bytes font = soundtest::ReadFile(GetParam().path);
    const auto programs = MidiPrograms(soundtest::ReadFile(soundtest::AssetPath("mymidi.mid")));
    const auto cut = CutSoundFont(font.size(), ReadFrom(font), programs);
    ASSERT_TRUE(cut);
    std::vector<Preset> expected;
    for (const Preset& p : PresetsOf(font))
        if (programs[static_cast<std::size_t>(std::get<2>(p))]) expected.push_back(p);
    const auto kept = PresetsOf(ImageBytes(*cut));
    EXPECT_EQ(kept, expected);
    EXPECT_LT(kept.size(), PresetsOf(font).size() / 4);
}

TEST_P(SoundFontCut, SoundsExactlyAsTheWholeFont) {
    QTemporaryDir dir;
    const std::string ways = (dir.path() + "/ways.mid").toStdString();
    soundtest::WriteFile(ways, ManyWayTune());
    {
        SCOPED_TRACE("the game's tune");
        ExpectTheCutSoundsAsTheWhole(GetParam().path, soundtest::AssetPath("mymidi.mid").string());
    }
    {
        SCOPED_TRACE("banks, fall-backs and drums");
        ExpectTheCutSoundsAsTheWhole(GetParam().path, ways);
    }
}

TEST(SoundFontCut, ASmallFontOfEveryShapeSoundsExactlyAsTheWhole) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    soundtest::WriteFile(root + "/tiny.sf2", soundtest::TinySoundFont());
    soundtest::WriteFile(root + "/ways.mid", ManyWayTune());
    ExpectTheCutSoundsAsTheWhole(root + "/tiny.sf2", root + "/ways.mid");
}

TEST(SoundFontCut, FilesItCannotWhollyReadAreLeftWhole) {
    const Bytes tiny = soundtest::TinySoundFont();
    const auto shdrAt = static_cast<std::size_t>(
        std::search(tiny.begin(), tiny.end(), "shdr", "shdr" + 4) - tiny.begin() + 8);
    const auto igenAt = static_cast<std::size_t>(
        std::search(tiny.begin(), tiny.end(), "igen", "igen" + 4) - tiny.begin() + 8);
    const auto pgenAt = static_cast<std::size_t>(
        std::search(tiny.begin(), tiny.end(), "pgen", "pgen" + 4) - tiny.begin() + 8);
    auto changed = [&tiny](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        Bytes b = tiny;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    using Fault = SoundFontFault;
    const struct {
        const char* name;
        Bytes font;
        Fault fault;  // what the player is told of it, should FluidSynth refuse it too
    } cases[] = {
        {"not a SoundFont", Bytes(4096, 'x'), Fault::NotRiff},
        {"a RIFF file of another kind", soundtest::SimpleWav(soundtest::Samples(100)),
         Fault::NotSoundFont},
        {"cut short", Bytes(tiny.begin(), tiny.end() - 10), Fault::WrongSize},
        {"a RIFF size not the file's", changed(4, {0, 0, 1, 0}), Fault::WrongSize},
        {"an INFO list of another kind", changed(20, {'X', 'X', 'X', 'X'}), Fault::BadLayout},
        {"compressed samples", changed(shdrAt + 44, {0x11, 0}), Fault::Unsupported},
        {"a ROM sample", changed(shdrAt + 44, {0x01, 0x80}), Fault::Unsupported},
        {"a sample ending past the data", changed(shdrAt + 24, {0, 0, 1, 0}), Fault::Unsupported},
        {"a sample number past the table", changed(igenAt + 6, {60, 0}),  // PianoI's sample
         Fault::BadTables},
        {"a sample number that is the end-of-table record", changed(igenAt + 6, {6, 0}),
         Fault::BadTables},
        {"an instrument number that is the end-of-table record",
         changed(pgenAt + 2, {4, 0}),  // Piano's instrument
         Fault::BadTables},
    };
    ProgramSet programs;
    for (const std::size_t p : {0, 5, 33}) programs.set(p);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fault fault = Fault::None;
        EXPECT_FALSE(CutSoundFont(c.font.size(), ReadFrom(c.font), programs, nullptr, &fault));
        EXPECT_EQ(fault, c.fault);
    }
}

// Of the presets kept, only the zones the tune's notes fall in stay, by key and by velocity, at
// both levels, with their samples; a drum's note also reaches the kit at program 0.
TEST(SoundFontCut, KeepsOnlyTheZonesTheTunesNotesReach) {
    using namespace soundtest::sf2;
    constexpr std::uint16_t VelocityRange = 44;
    // clang-format off
    const Bytes font = SoundFont(
        {{"Piano", 1, 0, {{{{KeyRange, 0 | 59 << 8}, {Instrument, 0}}},
                          {{{KeyRange, 60 | 127 << 8}, {Instrument, 1}}}}},
         {"Kit", 0, 128, {{{{Instrument, 2}}}}},
         {"Room", 8, 128, {{{{Instrument, 3}}}}}},
        {{"LowI", 0, 0, {{{{SampleId, 0}}}}},
         {"HighI", 0, 0, {{{{VelocityRange, 0 | 63 << 8}, {SampleId, 1}}},
                          {{{VelocityRange, 64 | 127 << 8}, {SampleId, 2}}}}},
         {"KitI", 0, 0, {{{{KeyRange, 35 | 40 << 8}, {SampleId, 3}}},
                         {{{KeyRange, 41 | 60 << 8}, {SampleId, 4}}}}},
         {"RoomI", 0, 0, {{{{KeyRange, 35 | 40 << 8}, {SampleId, 5}}}}}},
        {{"Low", 300}, {"Soft", 300}, {"Loud", 300}, {"Kick", 200}, {"Snare", 250}, {"Tom", 200}});
    // Program 1 on channel 0, one loud high note; one kick on the drums with the room kit
    // (program 8), which falls back to the standard kit's (0) as well; program 2 low on channel 1.
    const Bytes track{0x00, 0xC0, 0x01, 0x01, 0x90, 64, 100, 0x60, 0x80, 64, 0,
                      0x00, 0xC9, 0x08, 0x00, 0x99, 38, 90, 0x60, 0x89, 38, 0,
                      0x00, 0xC1, 0x02, 0x01, 0x91, 30, 80, 0x60, 0x81, 30, 0,
                      0x00, 0xFF, 0x2F, 0x00};
    // clang-format on
    Bytes tune{'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
               1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    tune.insert(tune.end(), track.begin(), track.end());
    const TuneNotes notes = MidiNotes(tune);
    const auto cut = CutSoundFont(font.size(), ReadFrom(font), MidiPrograms(tune), &notes);
    ASSERT_TRUE(cut);
    std::vector<std::string> names;
    for (const SampleRecord& k : SamplesOf(ImageBytes(*cut))) names.push_back(k.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Loud", "Kick", "Tom"}));
    // Without the notes, the presets come whole.
    const auto whole = CutSoundFont(font.size(), ReadFrom(font), MidiPrograms(tune));
    ASSERT_TRUE(whole);
    EXPECT_EQ(SamplesOf(ImageBytes(*whole)).size(), 6u);

    // A program with no preset in bank 0 plays on the piano: the piano keeps what it plays, and
    // only that (program 2 has a preset of its own there).
    // clang-format off
    const Bytes withPiano = SoundFont(
        {{"Grand", 0, 0, {{{{KeyRange, 0 | 59 << 8}, {Instrument, 0}}},
                          {{{KeyRange, 60 | 127 << 8}, {Instrument, 1}}}}},
         {"Other", 1, 8, {{{{Instrument, 2}}}}},
         {"Strings", 2, 0, {{{{Instrument, 3}}}}}},
        {{"LowI", 0, 0, {{{{SampleId, 0}}}}},
         {"HighI", 0, 0, {{{{SampleId, 1}}}}},
         {"OtherI", 0, 0, {{{{SampleId, 2}}}}},
         {"StringsI", 0, 0, {{{{SampleId, 3}}}}}},
        {{"Low", 300}, {"High", 300}, {"Else", 300}, {"Str", 300}});
    // clang-format on
    const auto fallen =
        CutSoundFont(withPiano.size(), ReadFrom(withPiano), MidiPrograms(tune), &notes);
    ASSERT_TRUE(fallen);
    names.clear();
    for (const SampleRecord& k : SamplesOf(ImageBytes(*fallen))) names.push_back(k.name);
    EXPECT_EQ(names, (std::vector<std::string>{"High", "Else", "Str"}));
}

// The cut takes time as the file is large, not as its zones are claimed: a font whose presets all
// claim one set of 65,535 zones once took over an hour of a core to cut, and one whose cut needed
// more zones than its 16-bit indices hold wrote them wrapped; both are refused at once for their
// tables, as FluidSynth refuses them. A font of as many zones, each in its place and each struck
// by every note, takes as little.
TEST(SoundFontCut, TakesTimeAsTheFileIsLargeNotAsItsZonesAreClaimed) {
    using namespace soundtest::sf2;
    std::vector<Header> presets;
    for (std::uint16_t p = 0; p < 128; ++p)
        presets.push_back(
            {"P" + std::to_string(p), p, 0, std::vector<Zone>(511, {{{Instrument, 0}}})});
    const Bytes wide = SoundFont(presets, {{"I", 0, 0, {{{{SampleId, 0}}}}}}, {{"S", 300}});
    TuneNotes everything;
    ProgramSet every;
    for (std::size_t p = 0; p < 128; ++p) {
        every.set(p);
        everything.melodic[p].set();
    }
    const struct {
        const char* name;
        Bytes font;
        SoundFontFault fault;
    } cases[] = {
        {"5,000 presets claiming 65,535 zones", SharedZonesSoundFont(5000, 65535),
         SoundFontFault::BadTables},
        {"20 presets claiming 65,535 zones", SharedZonesSoundFont(20, 65535),
         SoundFontFault::BadTables},
        {"128 presets of 511 zones each", wide, SoundFontFault::None},
    };
    const auto cpu = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFontFault fault = SoundFontFault::Unsupported;
        const double start = cpu();
        const auto cut = CutSoundFont(c.font.size(), ReadFrom(c.font), every, &everything, &fault);
        const double took = cpu() - start;
        testkit::Note(std::string(c.name) + ": seconds of CPU to cut", std::to_string(took));
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(cut.has_value(), c.fault == SoundFontFault::None);
        EXPECT_LT(took, 2.0) << "the cut's time grew with the zones claimed";
    }
}

// A zone that plays one half of a stereo pair keeps the other half as well, each linked to the
// other at its index in the cut, with the source's points.
TEST(SoundFontCut, OneHalfOfAStereoPairBringsTheOtherLinkedAtItsNewIndex) {
    using namespace soundtest::sf2;
    // No instrument uses the Bass sample at index 0, so each cut drops it and later samples move
    // down. The halves go from 2 and 3 to 0 and 1, or to 1 and 2 when the piano is kept, and a
    // link copied unchanged would be wrong.
    const Bytes font =
        SoundFont({{"Piano", 0, 0, {{{{Instrument, 0}}}}},
                   {"LeftOnly", 1, 0, {{{{Instrument, 1}}}}},
                   {"RightOnly", 2, 0, {{{{Instrument, 2}}}}}},
                  {{"PianoI", 0, 0, {{{{SampleId, 1}}}}},
                   {"LeftI", 0, 0, {{{{SampleId, 2}}}}},
                   {"RightI", 0, 0, {{{{SampleId, 3}}}}}},
                  {{"Bass", 300}, {"Piano", 400}, {"HalfL", 350, 4, 3}, {"HalfR", 250, 2, 2}});
    const std::vector<SampleRecord> source = SamplesOf(font);
    const struct {
        const char* name;
        std::initializer_list<int> programs;
        std::vector<std::string> kept;
    } cases[] = {
        {"the left half played", {1}, {"HalfL", "HalfR"}},
        {"the right half played", {2}, {"HalfL", "HalfR"}},
        {"behind a mono sample", {0, 2}, {"Piano", "HalfL", "HalfR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cut = Cut(font, c.programs);
        ASSERT_TRUE(cut);
        const std::vector<SampleRecord> kept = SamplesOf(ImageBytes(*cut));
        std::vector<std::string> names;
        for (const SampleRecord& k : kept) names.push_back(k.name);
        ASSERT_EQ(names, c.kept);
        for (const SampleRecord& k : kept) {
            SCOPED_TRACE(k.name);
            // The names are unique in this font, and the ASSERT_EQ on them above makes sure that
            // the search finds one.
            const auto& s = *std::find_if(source.begin(), source.end(),
                                          [&k](const SampleRecord& x) { return x.name == k.name; });
            EXPECT_EQ(k.type, s.type);
            EXPECT_TRUE(k.points == s.points) << "the points are not the source's";
            // Type 1 is a mono sample, which has no partner to check.
            if (k.type == 1) continue;
            ASSERT_LT(k.link, kept.size());
            // Each link is turned into a name through its own font's table, as the two indexes may
            // rightly differ.
            EXPECT_EQ(kept[k.link].name, source[s.link].name) << "linked to another sample";
        }
    }
}

// FluidSynth by hand, loading every sample with the font, so that a cut whose samples cannot be
// read is refused at once.
class HandSynth {
  public:
    HandSynth() {
        FluidLog::Install();
        settings_ = Fluid().new_fluid_settings();
        // Must be set before the synth is made from these settings.
        Fluid().fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 0);
        synth_ = Fluid().new_fluid_synth(settings_);
    }
    ~HandSynth() {
        // The synth goes first, as it was made from the settings and may use them until it is
        // deleted.
        Fluid().delete_fluid_synth(synth_);
        Fluid().delete_fluid_settings(settings_);
    }
    // The object owns both handles, and a copy would delete them a second time.
    HandSynth(const HandSynth&) = delete;
    HandSynth& operator=(const HandSynth&) = delete;

    int Load(SoundFontLoader& loader) { return loader.LoadInto(settings_, synth_); }
    // The cut is loaded by a name of its own, the whole file by its path.
    std::string LoadedName() const {
        fluid_sfont_t* font = fluid_synth_get_sfont(synth_, 0);
        return font ? fluid_sfont_get_name(font) : "";
    }

  private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

// Loading the whole file sounds the same, so nothing but standard error tells that the cut was
// not loaded, and why.
TEST(SoundFontLoader, AFallBackToTheWholeFileIsToldWithItsReason) {
    using namespace soundtest::sf2;
    QTemporaryDir dir;
    const std::string font = (dir.path() + "/font.sf2").toStdString();
    const Bytes tiny = soundtest::TinySoundFont();
    Bytes romPiano = tiny;
    const auto shdrAt = static_cast<std::size_t>(
        std::search(romPiano.begin(), romPiano.end(), "shdr", "shdr" + 4) - romPiano.begin() + 8);
    romPiano[shdrAt + 44] = 0x01;
    romPiano[shdrAt + 45] = 0x80;
    // Its piano's points lie past the end of the tiny font written over it in place.
    const Bytes longPiano = SoundFont({{"Piano", 0, 0, {{{{Instrument, 0}}}}}},
                                      {{"PianoI", 0, 0, {{{{SampleId, 0}}}}}}, {{"Piano", 20000}});
    const struct {
        const char* name;
        Bytes file;
        bool cut;
        Bytes overwrittenWith;  // after the cut was made, when not empty
        bool loadsCut;
        std::string told;  // on standard error, "" for nothing
    } cases[] = {
        {"the cut", tiny, true, {}, true, ""},
        {"no cut asked for", tiny, false, {}, false, ""},
        {"a ROM sample the cut does not read",
         romPiano,
         true,
         {},
         false,
         "quelvara: the SoundFont " + font +
             " is loaded whole, not cut to the tune: not a SoundFont 2 the cut reads wholly"},
        {"a cut whose samples are gone from the file", longPiano, true, tiny, false,
         "quelvara: the SoundFont " + font +
             " is loaded whole, not cut to the tune: FluidSynth refused the cut: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        soundtest::WriteFile(font, c.file);
        SoundFontLoader loader(font, MidiPrograms(soundtest::MidiTune(1)), nullptr, c.cut);
        if (!c.overwrittenWith.empty()) soundtest::WriteFile(font, c.overwrittenWith);
        HandSynth synth;
        testing::internal::CaptureStderr();
        EXPECT_NE(synth.Load(loader), FLUID_FAILED);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(synth.LoadedName() != font, c.loadsCut) << synth.LoadedName();
        if (c.told.empty()) {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_TRUE(told.starts_with(c.told)) << told;
            EXPECT_GT(told.size(), c.told.size() + 1) << "no reason given";
            EXPECT_EQ(told.find('\x01'), std::string::npos) << "our name for the cut shown";
        }
    }
}
