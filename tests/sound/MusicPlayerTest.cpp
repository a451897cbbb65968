// The music player on the real tune, recorded faster than real time: no sound card needed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "EffectPlayer.h"
#include "GeneralMidiFonts.h"
#include "MusicPlayer.h"
#include "MuteServer.h"
#include "RecordedTune.h"
#include "SoundErrors.h"
#include "SoundFixtures.h"
#include "SoundFontFixture.h"
#include "TestInputs.h"
#include "TuneFile.h"
#include "WatchedEffects.h"

namespace {

constexpr int Rate = 22050;

double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

std::vector<std::int16_t> Seconds(RecordedTune& tune, double seconds) {
    return tune.Pull(static_cast<int>(seconds * Rate));
}

// Records second by second until the player reads stopped; gives the seconds it took.
int PlayToEnd(MusicPlayer& player, RecordedTune& tune, int limit) {
    int seconds = 0;
    while (!player.IsStopped() && seconds < limit) {
        Seconds(tune, 1);
        ++seconds;
    }
    return seconds;
}

// The stream shut at a Stop, or opened again at a Play, by the player's worker.
void ExpectStream(RecordedTune& tune, bool open) {
    ASSERT_TRUE(tune.WaitForStream(open)) << (open ? "no stream opened" : "the stream stayed open");
}

void ExpectDeviceError(const std::function<void()>& call, const std::string& fragment) {
    try {
        call();
        ADD_FAILURE() << "no error, expected one containing \"" << fragment << "\"";
    } catch (const MusicDeviceError& e) {
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
}

std::string GameTune() {
    return soundtest::AssetPath("mymidi.mid").string();
}

// The first `seconds` of the game's tune on `soundFont`; `loadedAs` takes the name the
// synthesiser loaded the font by.
std::vector<std::int16_t> FirstSeconds(const std::string& soundFont, double seconds,
                                       std::string* loadedAs = nullptr) {
    const auto tune = std::make_shared<RecordedTune>();
    MusicPlayerOptions options = RecordedBy(tune, Rate);
    options.soundFont = soundFont;
    MusicPlayer player(options);
    player.SetFileName(GameTune());
    player.Open();
    if (loadedAs) *loadedAs = tune->SoundFontName();
    player.Play();
    return Seconds(*tune, seconds);
}

// Each case that listens to the tune, with each General MIDI SoundFont, chosen by its path.
class MusicPlayerTest : public ::testing::TestWithParam<soundtest::GeneralMidiFont> {
  protected:
    void SetUp() override { ASSERT_TRUE(soundtest::Installed(GetParam())); }

    // The player's options on this case's font, its streams made by `tune`.
    static MusicPlayerOptions On(const std::shared_ptr<RecordedTune>& tune, double rate = Rate) {
        MusicPlayerOptions options = RecordedBy(tune, rate);
        options.soundFont = GetParam().path;
        return options;
    }
};

INSTANTIATE_TEST_SUITE_P(Fonts, MusicPlayerTest, ::testing::ValuesIn(soundtest::kGeneralMidiFonts),
                         soundtest::FontName);

}  // namespace

TEST_P(MusicPlayerTest, TheTuneSoundsAndStopKeepsItsPlace) {
    const auto tune = std::make_shared<RecordedTune>();
    MusicPlayer player(On(tune));
    player.SetFileName(GameTune());
    player.Open();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_TRUE(player.IsStopped()) << "open, not yet playing";

    player.Play();
    EXPECT_GT(Rms(Seconds(*tune, 6)), 100.0) << "the first seconds of the tune are silent";
    EXPECT_FALSE(player.IsStopped());

    player.Stop();
    const int stoppedAt = tune->Tick();
    EXPECT_GT(stoppedAt, 0);
    EXPECT_TRUE(player.IsStopped());
    ExpectStream(*tune, false);
    Seconds(*tune, 2);  // the notes die away
    EXPECT_LT(Rms(Seconds(*tune, 1)), 5.0) << "still sounding after Stop";
    EXPECT_EQ(tune->Tick(), stoppedAt);

    player.Play();
    ExpectStream(*tune, true);
    EXPECT_GT(Rms(Seconds(*tune, 3)), 100.0);
    EXPECT_GT(tune->Tick(), stoppedAt);
    EXPECT_LT(tune->Tick(), stoppedAt + 600) << "Play did not resume where Stop left off";
}

TEST_P(MusicPlayerTest, TheEndReadsStoppedAtOnceAndTheNextPlayStartsOver) {
    const auto tune = std::make_shared<RecordedTune>();
    MusicPlayer player(On(tune));
    player.SetFileName(GameTune());
    player.Open();
    player.Play();
    const int seconds = PlayToEnd(player, *tune, 400);
    EXPECT_NEAR(seconds, 173, 4) << "the tune runs about 2 min 53 s";
    EXPECT_GE(tune->Tick(), tune->TotalTicks());

    player.Play();
    EXPECT_FALSE(player.IsStopped());
    EXPECT_GT(Rms(Seconds(*tune, 6)), 100.0);
    EXPECT_LT(tune->Tick(), 1000) << "Play at the end did not start from the beginning";
}

TEST_P(MusicPlayerTest, PlayAfterTheSynthesiserHasSettledAlsoStartsOver) {
    QTemporaryDir dir;
    const std::string shortTune = (dir.path() + "/short.mid").toStdString();
    soundtest::WriteFile(shortTune, soundtest::MidiTune(4));  // two seconds
    const auto tune = std::make_shared<RecordedTune>();
    MusicPlayer player(On(tune));
    player.SetFileName(shortTune);
    player.Open();
    player.Play();
    EXPECT_LE(PlayToEnd(player, *tune, 10), 3);
    Seconds(*tune, 5);  // past the grace period after which FluidSynth itself reports the end
    EXPECT_TRUE(player.IsStopped());

    player.Play();
    EXPECT_GT(Rms(Seconds(*tune, 1)), 100.0);
    EXPECT_FALSE(player.IsStopped());
    EXPECT_LT(tune->Tick(), 1000);
}

TEST(MusicPlayer, WithoutAnOpenDevicePlayAndStopFailAndTheRestDoNothing) {
    const auto tune = std::make_shared<RecordedTune>();
    MusicPlayer player(RecordedBy(tune, Rate));
    ExpectDeviceError([&] { player.Play(); }, "No MCI device open");
    ExpectDeviceError([&] { player.Stop(); }, "No MCI device open");
    EXPECT_FALSE(player.IsStopped()) << "no mode to read, so nothing to restart";
    EXPECT_NO_THROW(player.Close());
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(tune->WaitForStream(true, std::chrono::milliseconds(0)));
}

// Opens on the player's worker, so that an open that blocks fails the test rather than hanging
// it: a writer then lets a blocked reader of a named pipe go.
void OpenWithin(MusicPlayer& player, const std::string& file, std::chrono::seconds limit) {
    std::future<void> open = player.OpenInBackground(nullptr);
    if (open.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the open is still waiting on " << file;
        const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    open.get();
}

TEST(MusicPlayer, OpenFailuresNameTheirCauseAndLeaveNothingOpen) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const soundtest::Bytes whole = soundtest::MidiTune(4);
    soundtest::Bytes trackless = whole;
    trackless.resize(14);  // the header alone, announcing one track
    soundtest::Bytes noTracks = trackless;
    noTracks[11] = 0;                // a header that announces none
    soundtest::Bytes smpte = whole;  // 25 frames a second of 40 ticks: a time FluidSynth drops
    smpte[12] = 0xE7;
    smpte[13] = 40;
    soundtest::Bytes timeless = whole;  // no ticks a beat
    timeless[12] = timeless[13] = 0;
    soundtest::Bytes many = whole;  // 300 tracks, more than FluidSynth reads
    many[9] = 1;
    many[10] = 300 >> 8;
    many[11] = 300 & 0xFF;
    for (int i = 1; i < 300; ++i)
        many.insert(many.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00});
    soundtest::WriteFile(root + "/notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    soundtest::WriteFile(root + "/cut.mid", soundtest::Bytes(whole.begin(), whole.end() - 9));
    soundtest::WriteFile(root + "/last.mid", soundtest::Bytes(whole.begin(), whole.end() - 1));
    soundtest::WriteFile(root + "/trackless.mid", trackless);
    soundtest::WriteFile(root + "/notracks.mid", noTracks);
    soundtest::WriteFile(root + "/smpte.mid", smpte);
    soundtest::WriteFile(root + "/timeless.mid", timeless);
    soundtest::WriteFile(root + "/many.mid", many);
    soundtest::WriteFile(root + "/huge.mid", soundtest::Bytes(kMaxTuneBytes + 1, 0));
    soundtest::WriteFile(root + "/broken.sf2", soundtest::Bytes(4096, 'x'));
    soundtest::WriteFile(root + "/wave.sf2", soundtest::SimpleWav(soundtest::Samples(100)));
    const soundtest::Bytes tiny = soundtest::TinySoundFont();
    soundtest::WriteFile(root + "/short.sf2", soundtest::Bytes(tiny.begin(), tiny.end() - 100));
    soundtest::WriteFile(root + "/claimed.sf2", soundtest::sf2::SharedZonesSoundFont(20, 65535));
    for (const char* name : {"pipe.mid", "pipe.sf2"})
        ASSERT_EQ(::mkfifo((root + "/" + name).c_str(), 0600), 0);
    for (const char* name : {"device.mid", "device.sf2"})
        std::filesystem::create_symlink("/dev/zero", root + "/" + name);
    for (const char* name : {"folder.mid", "folder.sf2"})
        std::filesystem::create_directory(root + "/" + name);
    for (const char* name : {"loop.mid", "loop.sf2"}) {
        std::filesystem::create_symlink(root + "/" + name + ".other", root + "/" + name);
        std::filesystem::create_symlink(root + "/" + name, root + "/" + name + ".other");
    }
    const std::string tune = soundtest::AssetPath("mymidi.mid").string();
    const std::string defaultFont = MusicPlayerOptions{}.soundFont;
    auto refused = [&root](const std::string& name, const std::string& cause) {
        return "Não é possível abrir a música " + root + "/" + name + ": " + cause;
    };
    auto fontRefused = [&root](const std::string& name, const std::string& cause) {
        return "A SoundFont General MIDI " + root + "/" + name + " " + cause;
    };

    const struct {
        const char* name;
        std::string file;
        std::string soundFont;
        std::string message;
    } cases[] = {
        {"not a tune", root + "/notes.txt", defaultFont,
         refused("notes.txt", "não é um ficheiro MIDI")},
        {"cut short", root + "/cut.mid", defaultFont, refused("cut.mid", "não é um ficheiro MIDI")},
        {"missing only its last byte", root + "/last.mid", defaultFont,
         refused("last.mid", "não é um ficheiro MIDI")},
        {"no track after the header", root + "/trackless.mid", defaultFont,
         refused("trackless.mid", "não é um ficheiro MIDI")},
        {"no track announced", root + "/notracks.mid", defaultFont,
         refused("notracks.mid", "não é um ficheiro MIDI")},
        {"SMPTE timing", root + "/smpte.mid", defaultFont,
         refused("smpte.mid", "não é um ficheiro MIDI")},
        {"no ticks a beat", root + "/timeless.mid", defaultFont,
         refused("timeless.mid", "não é um ficheiro MIDI")},
        {"300 tracks", root + "/many.mid", defaultFont,
         refused("many.mid", "tem 300 pistas, mais do que as 127 que o sintetizador toca")},
        {"no such tune", root + "/none.mid", defaultFont,
         refused("none.mid", "o ficheiro não existe")},
        {"a named pipe", root + "/pipe.mid", defaultFont,
         refused("pipe.mid", "é um pipe com nome, não um ficheiro")},
        {"a link to a device", root + "/device.mid", defaultFont,
         refused("device.mid", "é um dispositivo, não um ficheiro")},
        {"a directory", root + "/folder.mid", defaultFont,
         refused("folder.mid", "é uma pasta, não um ficheiro")},
        {"too large", root + "/huge.mid", defaultFont,
         refused("huge.mid", "é demasiado grande para uma música")},
        {"a loop of links", root + "/loop.mid", defaultFont,
         refused("loop.mid", "não pode ser lido (há um ciclo de ligações simbólicas no caminho)")},
        {"no SoundFont", tune, root + "/none.sf2",
         "Falta a SoundFont General MIDI " + root +
             "/none.sf2 (instala timgm6mb-soundfont ou fluid-soundfont-gm)"},
        {"a SoundFont that is a named pipe", tune, root + "/pipe.sf2",
         fontRefused("pipe.sf2", "é um pipe com nome, não um ficheiro")},
        {"a SoundFont that is a link to a device", tune, root + "/device.sf2",
         fontRefused("device.sf2", "é um dispositivo, não um ficheiro")},
        {"a SoundFont that is a directory", tune, root + "/folder.sf2",
         fontRefused("folder.sf2", "é uma pasta, não um ficheiro")},
        {"a loop of links at the SoundFont", tune, root + "/loop.sf2",
         fontRefused("loop.sf2",
                     "não pode ser lida (há um ciclo de ligações simbólicas no caminho)")},
        {"not a SoundFont", tune, root + "/broken.sf2",
         fontRefused("broken.sf2", "não é uma SoundFont: nem sequer é um ficheiro RIFF")},
        {"a RIFF file of another kind", tune, root + "/wave.sf2",
         fontRefused("wave.sf2", "não é uma SoundFont: é um ficheiro RIFF de outro tipo")},
        {"a SoundFont cut short", tune, root + "/short.sf2",
         fontRefused("short.sf2",
                     "está cortada ou danificada: o ficheiro não tem o tamanho que o seu "
                     "cabeçalho diz")},
        {"a SoundFont whose presets claim the same zones", tune, root + "/claimed.sf2",
         fontRefused("claimed.sf2",
                     "está danificada: as suas tabelas apontam para fora de si mesmas ou fora de "
                     "ordem")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MusicPlayerOptions options = RecordedBy(std::make_shared<RecordedTune>(), Rate);
        options.soundFont = c.soundFont;
        MusicPlayer player(options);
        player.SetFileName(c.file);
        testing::internal::CaptureStderr();
        try {
            OpenWithin(player, c.file, std::chrono::seconds(3));
            ADD_FAILURE() << "opened";
        } catch (const MusicDeviceError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("fluidsynth"), std::string::npos)
            << "FluidSynth must stay quiet";
        EXPECT_FALSE(player.IsOpen());
        ExpectDeviceError([&] { player.Play(); }, "No MCI device open");
    }
}

// Read at the open and played from memory: what becomes of the file afterwards does not matter,
// also when the tune starts over.
TEST_P(MusicPlayerTest, TheTuneIsReadOnceAtOpen) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "file replaced by another" : "file deleted");
        QTemporaryDir dir;
        const std::string file = (dir.path() + "/som.mid").toStdString();
        soundtest::WriteFile(file, soundtest::MidiTune(4));  // two seconds
        const auto tune = std::make_shared<RecordedTune>();
        MusicPlayer player(On(tune));
        player.SetFileName(file);
        player.Open();
        std::filesystem::remove(file);
        if (replaced) soundtest::WriteFile(file, {'h', 'e', 'l', 'l', 'o', '\n'});

        player.Play();
        EXPECT_GT(Rms(Seconds(*tune, 1)), 100.0);
        EXPECT_LE(PlayToEnd(player, *tune, 10), 3);
        player.Play();
        EXPECT_GT(Rms(Seconds(*tune, 1)), 100.0) << "the tune did not start over";
    }
}

// Stop brings the sound down to nothing within the fade: it starts at the music's level, has
// all but gone by the end of the fade, so that no step is left into the silence that follows.
TEST_P(MusicPlayerTest, StopFadesOutWithinMilliseconds) {
    const auto tune = std::make_shared<RecordedTune>();
    MusicPlayer player(On(tune));
    player.SetFileName(GameTune());
    player.Open();
    player.Play();
    Seconds(*tune, 5);
    const int tick = tune->Tick();
    player.Stop();
    ExpectStream(*tune, false);
    const int fadeFrames = static_cast<int>(MusicPlayerOptions{}.fadeOutSeconds * Rate);
    const std::vector<std::int16_t> after = tune->Pull(fadeFrames * 4);

    auto peak = [&after](int fromFrame, int toFrame) {
        int loudest = 0;
        for (int i = fromFrame * 2; i < toFrame * 2; ++i)
            loudest = std::max(loudest, std::abs(int(after[static_cast<std::size_t>(i)])));
        return loudest;
    };
    const int start = peak(0, fadeFrames / 8);
    EXPECT_GT(start, 100) << "cut at once rather than faded";
    EXPECT_LT(peak(fadeFrames / 2, fadeFrames * 5 / 8), start * 3 / 4);
    EXPECT_LT(peak(fadeFrames * 7 / 8, fadeFrames), start / 10) << "the fade ends on a step";
    EXPECT_EQ(peak(fadeFrames + 1, fadeFrames * 4), 0) << "still sounding after the fade";
    EXPECT_EQ(tune->Tick(), tick);
}

// The notes sounding at a Stop end with its fade, and so does their reverb: the next Play
// starts from silence rather than bringing them back at full level in its first samples.
TEST_P(MusicPlayerTest, PlayAfterAStopStartsFromSilence) {
    QTemporaryDir dir;
    // An organ chord held by the sustain pedal for four seconds: releasing its notes cannot end
    // it, only silencing its voices.
    const soundtest::Bytes track{0x00, 0xC0, 0x13, 0x00, 0xB0, 0x40, 0x7F, 0x00, 0x90, 0x3C, 0x64,
                                 0x00, 0x90, 0x43, 0x64, 0x9E, 0x00, 0x80, 0x3C, 0x40, 0x00, 0x80,
                                 0x43, 0x40, 0x00, 0xB0, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    soundtest::Bytes held{'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                          0,   0,   1,   0x01, 0xE0, 'M', 'T', 'r', 'k'};
    held.insert(held.end(), {0, 0, 0, static_cast<std::uint8_t>(track.size())});
    held.insert(held.end(), track.begin(), track.end());
    const std::string heldTune = (dir.path() + "/held.mid").toStdString();
    soundtest::WriteFile(heldTune, held);
    const struct {
        const char* name;
        std::string tune;
        double stopAt;  // seconds; no note of the tune starts there
    } cases[] = {
        {"the game's tune", soundtest::AssetPath("mymidi.mid").string(), 5},
        {"a chord held by the pedal", heldTune, 1},
    };
    const int fadeFrames = static_cast<int>(MusicPlayerOptions{}.fadeOutSeconds * Rate);
    auto peak = [](const std::vector<std::int16_t>& samples, int frames) {
        int loudest = 0;
        for (int i = 0; i < 2 * frames; ++i)
            loudest = std::max(loudest, std::abs(int(samples[static_cast<std::size_t>(i)])));
        return loudest;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tune = std::make_shared<RecordedTune>();
        MusicPlayer player(On(tune));
        player.SetFileName(c.tune);
        player.Open();
        player.Play();
        Seconds(*tune, c.stopAt);
        player.Stop();
        ExpectStream(*tune, false);
        ASSERT_GT(peak(tune->Pull(fadeFrames * 2), fadeFrames / 8), 100)
            << "nothing was sounding at the Stop";

        player.Play();
        ExpectStream(*tune, true);
        // The notes held at the stop are struck again, from their attack; a voice or a reverb
        // left ringing comes back at its level from the first frame.
        EXPECT_LE(peak(tune->Pull(2), 2), 2) << "a note left ringing came back unfaded";
        EXPECT_FALSE(player.IsStopped());
    }
}

// The system names its General MIDI font by a link, default-GM.sf2, that names the font through
// a second link, the alternatives'. A folder of the test's own holds those two links to this
// case's font: the tune played through them is the font's own, still cut to the tune.
TEST_P(MusicPlayerTest, TheSystemsLinkIsFollowedToTheFontItNames) {
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::create_directory(root / "alternatives");
    std::filesystem::create_symlink(GetParam().path, root / "alternatives" / "default-GM.sf2");
    std::filesystem::create_symlink(root / "alternatives" / "default-GM.sf2",
                                    root / "default-GM.sf2");
    const std::string link = (root / "default-GM.sf2").string();
    std::string loadedAs;
    const std::vector<std::int16_t> heard = FirstSeconds(link, 4, &loadedAs);
    EXPECT_NE(loadedAs, link) << "the font was loaded whole, not cut to the tune";
    EXPECT_TRUE(heard == FirstSeconds(GetParam().path, 4)) << "not the font the links name";
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 1000) << "silence compared";
}

// The game's own choice is the system's link, wherever that points.
TEST(MusicPlayer, TheDefaultFontIsTheOneTheSystemsLinkNames) {
    const std::string link = "/usr/share/sounds/sf2/default-GM.sf2";
    EXPECT_EQ(MusicPlayerOptions{}.soundFont, link);
    std::error_code error;
    const std::filesystem::path named = std::filesystem::canonical(link, error);
    ASSERT_FALSE(error) << link
                        << " names no font: install timgm6mb-soundfont or fluid-soundfont-gm";
    EXPECT_TRUE(FirstSeconds(MusicPlayerOptions{}.soundFont, 4) == FirstSeconds(named, 4))
        << "not the font " << link << " names, " << named;
}

// The tune's samples are not pinned in memory: a background tune has no need of it, and a pinned
// SoundFont counts against the player's locked-memory limit.
TEST(MusicPlayer, TheTuneLocksNoMemory) {
    const auto lockedKb = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmLck:", 0) == 0) return std::stol(line.substr(6));
        return -1L;
    };
    const auto tune = std::make_shared<RecordedTune>();
    MusicPlayer player(RecordedBy(tune, Rate));
    player.SetFileName(soundtest::AssetPath("mymidi.mid").string());
    player.Open();
    player.Play();
    Seconds(*tune, 2.0);
    EXPECT_EQ(lockedKb(), 0) << "kB of the SoundFont locked in memory";
}

TEST(MusicPlayer, NoAudioOutputFailsTheOpenCleanly) {
    MusicPlayerOptions options;
    options.outputs = {};
    MusicPlayer player(options);
    player.SetFileName(soundtest::AssetPath("mymidi.mid").string());
    try {
        player.Open();
        ADD_FAILURE() << "opened without any audio driver";
    } catch (const MusicDeviceError& e) {
        EXPECT_STRNE(e.what(), "");
    }
    EXPECT_FALSE(player.IsOpen());
}

// A real audio driver without a sound card: the player's own SDL output into SDL's disk driver,
// in real time, as the program would play it. The stream is open only while the tune may sound.
// What SDL's disk driver wrote: float stereo frames, as the stream asks for them.
std::vector<float> DeviceFrames(const std::string& output) {
    const soundtest::Bytes raw = soundtest::ReadFile(output);
    std::vector<float> samples(raw.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

double Loudness(const std::vector<float>& samples) {
    double sum = 0;
    for (const float s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The device's samples at 16 bits, rounded as the recording output rounds what it pulls.
std::vector<std::int16_t> SixteenBits(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return out;
}

// The stereo frames from the first in which either channel sounds to just after the last.
std::pair<std::size_t, std::size_t> SoundingFrames(const std::vector<std::int16_t>& stereo) {
    const auto sounds = [](std::int16_t s) { return s != 0; };
    const auto first = std::find_if(stereo.begin(), stereo.end(), sounds);
    if (first == stereo.end()) return {0, 0};
    const auto last = std::find_if(stereo.rbegin(), stereo.rend(), sounds);
    return {static_cast<std::size_t>(first - stereo.begin()) / 2,
            static_cast<std::size_t>(stereo.rend() - last + 1) / 2};
}

namespace {

// An output whose opens wait until the test lets them go on, each then opened by `real`.
class HeldOutputs final : public MusicOutputs {
  public:
    explicit HeldOutputs(std::shared_ptr<MusicOutputs> real) : real_(std::move(real)) {}
    OpenedStream Open(const std::vector<Output>& allowed, FadingRender& render,
                      const StreamShape& shape) override {
        std::unique_lock lock(mutex_);
        ++opening_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
        lock.unlock();
        return real_->Open(allowed, render, shape);
    }
    void Hold(bool held) {
        std::lock_guard lock(mutex_);
        held_ = held;
        changed_.notify_all();
    }
    // Until an open has come to the output since `seen` opens had.
    bool WaitForOpening(int seen) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return opening_ > seen; });
    }
    int Openings() {
        std::lock_guard lock(mutex_);
        return opening_;
    }

  private:
    std::shared_ptr<MusicOutputs> real_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    int opening_ = 0;
};

// Until the tune stands at least at `tick`, within ten seconds; false when it never gets there.
bool WaitUntilPlayed(const RecordedTune& tune, int tick) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tune.Tick() < tick) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

// Play hands the stream to the player's worker and returns: an output whose open is held up
// (a slow server, a device that takes its time) holds up neither Play nor the Stop after it.
TEST_P(MusicPlayerTest, PlayAndStopWaitForNoOutput) {
    const auto tune = std::make_shared<RecordedTune>();
    const auto held = std::make_shared<HeldOutputs>(tune);
    MusicPlayerOptions options = On(tune);
    options.streams = held;
    MusicPlayer player(options);
    player.SetFileName(GameTune());
    player.Open();
    player.Play();
    player.Stop();
    ASSERT_TRUE(tune->WaitForStream(false)) << "the stopped tune kept its stream";
    held->Hold(true);
    const int before = held->Openings();
    auto played = std::async(std::launch::async, [&player] {
        player.Play();
        player.Stop();
    });
    const bool returned = played.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    const bool opening = held->WaitForOpening(before);
    held->Hold(false);
    played.wait();
    EXPECT_TRUE(opening) << "Play opened no stream";
    EXPECT_TRUE(returned) << "Play or Stop waited for the output's open";
}

TEST_P(MusicPlayerTest, PlaysThroughARealDriverWithoutHoldingUpTheCaller) {
    QTemporaryDir dir;
    const std::string output = (dir.path() + "/device.raw").toStdString();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    {
        const auto tune = std::make_shared<RecordedTune>(RecordedTune::Kind::Real);
        MusicPlayerOptions options = On(tune, MusicPlayerOptions{}.sampleRate);
        options.outputs = {Output::Sdl};
        MusicPlayer player(options);
        player.SetFileName(soundtest::AssetPath("mymidi.mid").string());
        player.Open();
        EXPECT_TRUE(tune->WaitForStream(true, std::chrono::milliseconds(0)))
            << "Open leaves the stream ready for Play";

        // How soon Play and Stop return is the sound benchmark's figure; that they wait for no
        // output is PlayAndStopWaitForNoOutput's.
        using Clock = std::chrono::steady_clock;
        player.Play();
        // The device takes a whole pull at a time: the file grows by one at each.
        std::vector<std::uintmax_t> growth;
        std::uintmax_t size = 0;
        for (auto until = Clock::now() + std::chrono::seconds(3); Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::error_code error;
            const std::uintmax_t now = std::filesystem::file_size(output, error);
            if (error || now <= size) continue;
            if (size > 0) growth.push_back(now - size);
            size = now;
        }
        EXPECT_FALSE(player.IsStopped());
        player.Stop();
        EXPECT_TRUE(player.IsStopped());
        EXPECT_GT(tune->Tick(), 0);
        ASSERT_GE(growth.size(), 2u);
        std::uintmax_t grown = 0;
        for (const std::uintmax_t g : growth) grown += g;
        // Each pull keeps the server a third of a second ahead, so a busy machine's stall of a
        // tenth of a second or more is no gap in the tune.
        const double secondsAPull =
            double(grown) / double(growth.size()) / (2 * sizeof(float)) / options.sampleRate;
        EXPECT_GT(secondsAPull, 0.3) << growth.size() << " pulls";

        EXPECT_TRUE(tune->WaitForStream(false)) << "a stopped tune keeps streaming silence";
        const std::vector<float> first = DeviceFrames(output);
        // Each channel, in its place in each frame, is the synthesiser's own rendering of the
        // same seconds on the same font, from the tune's first sound to where the stop's fade
        // began at the latest.
        const std::vector<std::int16_t> heard = SixteenBits(first);
        const auto [from, end] = SoundingFrames(heard);
        const auto fadeFrames =
            static_cast<std::size_t>(std::lround(options.fadeOutSeconds * options.sampleRate));
        const auto second = static_cast<std::size_t>(options.sampleRate);
        ASSERT_GT(end, from + fadeFrames + second) << "less than a second of the tune was heard";
        const std::size_t frames = end - fadeFrames - from;
        // The player keeps time from the synthesiser's block at which Play came, and a note
        // moves by a block with it; before Play the device may have pulled some silence through
        // the synthesiser and been given some by SDL, which the file holds alike. The rendering is
        // made after each lead-in of synthesiser blocks that fits before the first sound heard
        // (none first, the likeliest), and must match with one.
        constexpr std::size_t kBlock = 64;  // the synthesiser's own block
        std::vector<std::size_t> leadIns{0};
        for (std::size_t leadIn = from / kBlock * kBlock; leadIn > 0; leadIn -= kBlock)
            leadIns.push_back(leadIn);
        std::size_t bestLeadIn = 0;
        std::vector<std::int16_t> bestRendered;
        std::array<int, 2> best{INT_MAX, INT_MAX}, loudest{}, bestAt{};
        for (const std::size_t leadIn : leadIns) {
            if (std::max(best[0], best[1]) <= 1) break;
            const auto byHand = std::make_shared<RecordedTune>();
            MusicPlayer rendering(On(byHand, options.sampleRate));
            rendering.SetFileName(GameTune());
            rendering.Open();
            ASSERT_TRUE(byHand->WaitForStream(true));
            byHand->Pull(static_cast<int>(leadIn));
            rendering.Play();
            const std::vector<std::int16_t> rendered =
                byHand->Pull(static_cast<int>(frames + second));
            const std::size_t renderedFrom = SoundingFrames(rendered).first;
            ASSERT_LE(renderedFrom + frames, rendered.size() / 2) << "the rendering began silent";
            std::array<int, 2> worst{}, at{};
            for (const std::size_t channel : {0u, 1u})
                for (std::size_t f = 0; f < frames; ++f) {
                    const int want = rendered[2 * (renderedFrom + f) + channel];
                    const int off = std::abs(heard[2 * (from + f) + channel] - want);
                    loudest[channel] = std::max(loudest[channel], std::abs(want));
                    if (off > worst[channel]) {
                        worst[channel] = off;
                        at[channel] = static_cast<int>(f);
                    }
                }
            if (std::max(worst[0], worst[1]) < std::max(best[0], best[1])) {
                best = worst;
                bestAt = at;
                bestLeadIn = leadIn;
                bestRendered = rendered;
            }
        }
        testkit::Note("frames through the synthesiser before the play", bestLeadIn);
        testkit::Note("seconds compared", std::to_string(frames / options.sampleRate));
        for (const std::size_t channel : {0u, 1u}) {
            SCOPED_TRACE(channel == 0 ? "the left channel" : "the right channel");
            testkit::Note(channel == 0 ? "left off by at most" : "right off by at most",
                          best[channel]);
            EXPECT_GT(loudest[channel], 100) << "silence compared";
            EXPECT_LE(best[channel], 1)
                << "off the synthesiser's rendering by " << best[channel] << ", "
                << std::lround(double(bestAt[channel]) * 1000 / options.sampleRate)
                << " ms into the tune";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(DeviceFrames(output).size(), first.size()) << "written to after Stop";

        // Sound off, then on again: the new stream sounds (SDL's disk driver starts its file
        // afresh at each open, so the file holds the second stream alone), from where the tune
        // stopped: its first pull, not the reverb's run-out, moves the tune on.
        const int stoppedAt = tune->Tick();
        player.Play();
        EXPECT_TRUE(tune->WaitForStream(true));
        EXPECT_LT(tune->Tick(), stoppedAt + 200) << "the tune skipped ahead at the resume";
        EXPECT_TRUE(tune->WaitForStream(true));
        for (const auto until = Clock::now() + std::chrono::seconds(10);
             DeviceFrames(output).size() <= 44100u && Clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<float> resumed = DeviceFrames(output);
        EXPECT_GT(resumed.size(), 44100u) << "the second stream was not pulled";
        // Against the font's own level: the fonts' tunes differ in loudness by half.
        std::vector<float> level(bestRendered.begin(), bestRendered.end());
        for (float& sample : level) sample /= 32767.0f;
        EXPECT_GT(Loudness(resumed), Loudness(level) / 4)
            << "the tune stayed silent after it was played again";
        player.Close();
        EXPECT_TRUE(tune->WaitForStream(false));
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

// A tune switched off in the middle of a long note sounds that note again as it resumes, rather
// than staying silent until its next one.
TEST_P(MusicPlayerTest, AResumedTuneSoundsTheNoteHeldWhereItStopped) {
    constexpr std::size_t kQuarterSecond = 2 * 44100 / 4;  // stereo samples
    QTemporaryDir dir;
    const std::string output = (dir.path() + "/device.raw").toStdString();
    const std::string tune = (dir.path() + "/long.mid").toStdString();
    soundtest::Bytes track{0x00, 0xC0, 0x00, 0x00, 0x90, 60, 100,  // one note, from the start
                           0xBC, 0x00, 0x80, 60,   64,             // to 7,680 ticks (8 s)
                           0x00, 0xFF, 0x2F, 0x00};
    soundtest::Bytes midi{
        'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
        1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(track.size())};
    midi.insert(midi.end(), track.begin(), track.end());
    soundtest::WriteFile(tune, midi);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    {
        const auto streams = std::make_shared<RecordedTune>(RecordedTune::Kind::Real);
        MusicPlayerOptions options = On(streams, MusicPlayerOptions{}.sampleRate);
        options.outputs = {Output::Sdl};
        MusicPlayer player(options);
        player.SetFileName(tune);
        player.Open();
        player.Play();
        // Well into the note (480 ticks a beat at 120 beats a minute): 1.5 s of it played.
        EXPECT_TRUE(WaitUntilPlayed(*streams, 1440)) << "the tune did not move on";
        player.Stop();
        EXPECT_TRUE(streams->WaitForStream(false));
        player.Play();  // SDL's disk driver starts its file afresh: it holds this stream alone
        EXPECT_TRUE(streams->WaitForStream(true));
        // A quarter of a second of the resumed stream from its first sound: a busy machine may
        // feed the device silence before the stream's first pull. Without the strike nothing
        // sounds at all, the next note never coming.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            const std::vector<float> frames = DeviceFrames(output);
            const auto first = std::find_if(frames.begin(), frames.end(),
                                            [](float sample) { return sample != 0.0f; });
            if (static_cast<std::size_t>(frames.end() - first) >= kQuarterSecond ||
                frames.size() >= 12 * kQuarterSecond)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        player.Close();
    }
    const std::vector<float> frames = DeviceFrames(output);
    ASSERT_FALSE(frames.empty()) << "the resumed stream was not pulled";
    const auto first =
        std::find_if(frames.begin(), frames.end(), [](float sample) { return sample != 0.0f; });
    testkit::Note("resumed: seconds to the first sound",
                  std::to_string(static_cast<double>(first - frames.begin()) / (2 * 44100)));
    std::vector<float> resumed(first, frames.end());
    resumed.resize(std::min<std::size_t>(resumed.size(), kQuarterSecond));
    EXPECT_GT(Loudness(resumed), 0.01) << "the held note stayed silent after the resume";
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}

// A sound server that takes the connection and then never answers (stalled, or not a sound server
// at all): the open gives up in time and says the output did not open, rather than holding up
// the worker, and with it the game's close, for good; no other output is tried, as each of them
// would reach the same server. The effects go silent the same way.
TEST(MusicPlayer, ASoundServerThatNeverAnswersFailsTheOpenInTime) {
    QTemporaryDir dir;
    const std::string socketPath = (dir.path() + "/native").toStdString();
    const soundtest::MuteServer mute(socketPath);
    ::setenv("PULSE_SERVER", mute.Address().toUtf8().constData(), 1);
    {
        MusicPlayer player;
        player.SetFileName(soundtest::AssetPath("mymidi.mid").string());
        EXPECT_THROW(OpenWithin(player, socketPath, std::chrono::seconds(20)), MusicDeviceError);
        EXPECT_FALSE(player.IsOpen());

        const auto watch = std::make_shared<WatchedEffects>();
        EffectPlayer effects(std::chrono::seconds(3), watch);
        effects.Warm();
        EXPECT_TRUE(watch->WaitFor([](const WatchedEffects::Counts& c) { return c.failed == 1; },
                                   std::chrono::seconds(20)));
        EXPECT_EQ(watch->Now().opened, 0);
    }
    ::unsetenv("PULSE_SERVER");
}
