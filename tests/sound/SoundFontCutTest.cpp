// The SoundFont cut: what it keeps, that FluidSynth plays it exactly as the whole file, and the
// files it leaves whole.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <tuple>

#include "MidiImage.h"
#include "MusicPlayer.h"
#include "SoundFixtures.h"
#include "SoundFontCut.h"
#include "SoundFontFixture.h"
#include "SoundFontLoader.h"

using namespace quelvara::sound;
using soundtest::Bytes;

namespace {

const std::string SystemFont = MusicPlayerOptions{}.soundFont;

SourceRead ReadFrom(const Bytes& bytes) {
    return [&bytes](std::uint64_t offset, std::span<std::uint8_t> into) {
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
    const std::size_t start = static_cast<std::size_t>(at - font.begin()) + 8;
    const std::size_t count = (font[start - 4] | font[start - 3] << 8 | font[start - 2] << 16) / 38;
    std::vector<Preset> presets;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::uint8_t* r = font.data() + start + i * 38;
        presets.emplace_back(std::string(reinterpret_cast<const char*>(r),
                                         strnlen(reinterpret_cast<const char*>(r), 20)),
                             r[22] | r[23] << 8, r[20] | r[21] << 8);
    }
    return presets;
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
            const std::uint8_t key = channel == 9 ? 38 + round : 55 + round * 4 + channel;
            event({0x00, static_cast<std::uint8_t>(0x90 | channel), key, 0x70});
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
    MusicPlayerOptions options;
    options.manualRendering = true;
    options.sampleRate = 22050;
    options.soundFont = font;
    options.cutSoundFont = cut;
    MusicPlayer player(options);
    player.SetFileName(tune);
    player.Open();
    player.Play();
    std::vector<std::int16_t> sound;
    for (int second = 0; second < 600 && !player.IsStopped(); ++second) {
        const auto part = player.Render(22050);
        sound.insert(sound.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(player.IsStopped()) << "the tune did not end";
    return sound;
}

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

    const Bytes system = soundtest::ReadFile(SystemFont);
    const auto programs = MidiPrograms(soundtest::ReadFile(soundtest::AssetPath("mymidi.mid")));
    const auto systemCut = CutSoundFont(system.size(), ReadFrom(system), programs);
    ASSERT_TRUE(systemCut);
    std::vector<Preset> expected;
    for (const Preset& p : PresetsOf(system))
        if (programs[static_cast<std::size_t>(std::get<2>(p))]) expected.push_back(p);
    const auto kept = PresetsOf(ImageBytes(*systemCut));
    EXPECT_EQ(kept, expected);
    EXPECT_LT(kept.size(), PresetsOf(system).size() / 4);
}

TEST(SoundFontCut, SoundsExactlyAsTheWholeFont) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    soundtest::WriteFile(root + "/tiny.sf2", soundtest::TinySoundFont());
    soundtest::WriteFile(root + "/ways.mid", ManyWayTune());
    const std::string tune = soundtest::AssetPath("mymidi.mid").string();
    const struct {
        const char* name;
        std::string font;
        std::string tune;
    } cases[] = {
        {"the game's tune", SystemFont, tune},
        {"banks, fall-backs and drums", SystemFont, root + "/ways.mid"},
        {"a small font's every shape", root + "/tiny.sf2", root + "/ways.mid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto programs = MidiPrograms(soundtest::ReadFile(c.tune));
        ASSERT_TRUE(SoundFontLoader(c.font, programs, true).IsCut());
        const auto whole = Render(c.font, c.tune, false);
        const auto cut = Render(c.font, c.tune, true);
        ASSERT_EQ(cut.size(), whole.size());
        EXPECT_TRUE(cut == whole) << "the cut sounds different";
        EXPECT_GT(*std::max_element(whole.begin(), whole.end()), 1000) << "silence compared";
    }
}

TEST(SoundFontCut, FilesItCannotWhollyReadAreLeftWhole) {
    const Bytes tiny = soundtest::TinySoundFont();
    const auto shdrAt = static_cast<std::size_t>(
        std::search(tiny.begin(), tiny.end(), "shdr", "shdr" + 4) - tiny.begin() + 8);
    const auto igenAt = static_cast<std::size_t>(
        std::search(tiny.begin(), tiny.end(), "igen", "igen" + 4) - tiny.begin() + 8);
    auto changed = [&tiny](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        Bytes b = tiny;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    const struct {
        const char* name;
        Bytes font;
    } cases[] = {
        {"not a SoundFont", Bytes(4096, 'x')},
        {"cut short", Bytes(tiny.begin(), tiny.end() - 10)},
        {"a RIFF size not the file's", changed(4, {0, 0, 1, 0})},
        {"compressed samples", changed(shdrAt + 44, {0x11, 0})},
        {"a ROM sample", changed(shdrAt + 44, {0x01, 0x80})},
        {"a sample ending past the data", changed(shdrAt + 24, {0, 0, 1, 0})},
        {"a sample number past the table", changed(igenAt + 6, {60, 0})},  // PianoI's sample
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Cut(c.font, {0, 5, 33}));
    }
}
