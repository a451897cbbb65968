// The music player on the real tune, rendered by hand faster than real time: no sound card needed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "MusicPlayer.h"
#include "SoundErrors.h"
#include "SoundFixtures.h"

using namespace quelvara::sound;

namespace {

constexpr int Rate = 22050;

double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (const std::int16_t s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

MusicPlayerOptions Rendered() {
    MusicPlayerOptions options;
    options.manualRendering = true;
    options.sampleRate = Rate;
    return options;
}

std::vector<std::int16_t> Seconds(MusicPlayer& player, double seconds) {
    return player.Render(static_cast<int>(seconds * Rate));
}

// Renders second by second until the player reads stopped; gives the seconds it took.
int PlayToEnd(MusicPlayer& player, int limit) {
    int seconds = 0;
    while (!player.IsStopped() && seconds < limit) {
        Seconds(player, 1);
        ++seconds;
    }
    return seconds;
}

void ExpectDeviceError(const std::function<void()>& call, const std::string& fragment) {
    try {
        call();
        ADD_FAILURE() << "no error, expected one containing \"" << fragment << "\"";
    } catch (const MciDeviceError& e) {
        EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
}

class MusicPlayerTest : public ::testing::Test {
  protected:
    MusicPlayerTest() { player.SetFileName(soundtest::AssetPath("mymidi.mid").string()); }

    MusicPlayer player{Rendered()};
};

}  // namespace

TEST_F(MusicPlayerTest, TheTuneSoundsAndStopKeepsItsPlace) {
    player.Open();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_TRUE(player.IsStopped()) << "open, not yet playing";

    player.Play();
    EXPECT_GT(Rms(Seconds(player, 6)), 100.0) << "the first seconds of the tune are silent";
    EXPECT_FALSE(player.IsStopped());

    player.Stop();
    const int stoppedAt = player.CurrentTick();
    EXPECT_GT(stoppedAt, 0);
    EXPECT_TRUE(player.IsStopped());
    Seconds(player, 2);  // the notes die away
    EXPECT_LT(Rms(Seconds(player, 1)), 5.0) << "still sounding after Stop";
    EXPECT_EQ(player.CurrentTick(), stoppedAt);

    player.Play();
    EXPECT_GT(Rms(Seconds(player, 3)), 100.0);
    EXPECT_GT(player.CurrentTick(), stoppedAt);
    EXPECT_LT(player.CurrentTick(), stoppedAt + 600) << "Play did not resume where Stop left off";
}

TEST_F(MusicPlayerTest, TheEndReadsStoppedAtOnceAndTheNextPlayStartsOver) {
    player.Open();
    player.Play();
    const int seconds = PlayToEnd(player, 400);
    EXPECT_NEAR(seconds, 173, 4) << "the tune runs about 2 min 53 s";
    EXPECT_GE(player.CurrentTick(), player.TotalTicks());

    player.Play();
    EXPECT_FALSE(player.IsStopped());
    EXPECT_GT(Rms(Seconds(player, 6)), 100.0);
    EXPECT_LT(player.CurrentTick(), 1000) << "Play at the end did not start from the beginning";
}

TEST(MusicPlayer, PlayAfterTheSynthesiserHasSettledAlsoStartsOver) {
    QTemporaryDir dir;
    const std::string shortTune = (dir.path() + "/short.mid").toStdString();
    soundtest::WriteFile(shortTune, soundtest::MidiTune(4));  // two seconds
    MusicPlayer player(Rendered());
    player.SetFileName(shortTune);
    player.Open();
    player.Play();
    EXPECT_LE(PlayToEnd(player, 10), 3);
    Seconds(player, 5);  // past the grace period after which FluidSynth itself reports the end
    EXPECT_TRUE(player.IsStopped());

    player.Play();
    EXPECT_GT(Rms(Seconds(player, 1)), 100.0);
    EXPECT_FALSE(player.IsStopped());
    EXPECT_LT(player.CurrentTick(), 1000);
}

TEST(MusicPlayer, WithoutAnOpenDevicePlayAndStopFailAndTheRestDoNothing) {
    MusicPlayer player(Rendered());
    ExpectDeviceError([&] { player.Play(); }, "No MCI device open");
    ExpectDeviceError([&] { player.Stop(); }, "No MCI device open");
    EXPECT_FALSE(player.IsStopped()) << "no mode to read, so nothing to restart";
    EXPECT_NO_THROW(player.Close());
    EXPECT_FALSE(player.IsOpen());
    EXPECT_TRUE(player.Render(100).empty());
}

TEST(MusicPlayer, OpenFailuresNameTheirCauseAndLeaveNothingOpen) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    soundtest::WriteFile(root + "/notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    soundtest::WriteFile(root + "/broken.sf2", soundtest::Bytes(4096, 'x'));
    const std::string tune = soundtest::AssetPath("mymidi.mid").string();

    const struct {
        const char* name;
        std::string file;
        std::string soundFont;
        std::string fragment;
    } cases[] = {
        {"not a tune", root + "/notes.txt", MusicPlayerOptions{}.soundFont, "not a MIDI file"},
        {"no such tune", root + "/none.mid", MusicPlayerOptions{}.soundFont, "no such file"},
        {"no SoundFont", tune, root + "/none.sf2", "General MIDI SoundFont missing"},
        {"broken SoundFont", tune, root + "/broken.sf2", "Failed to load SoundFont"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MusicPlayerOptions options = Rendered();
        options.soundFont = c.soundFont;
        MusicPlayer player(options);
        player.SetFileName(c.file);
        testing::internal::CaptureStderr();
        ExpectDeviceError([&] { player.Open(); }, c.fragment);
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("fluidsynth"), std::string::npos)
            << "FluidSynth must stay quiet";
        EXPECT_FALSE(player.IsOpen());
        ExpectDeviceError([&] { player.Play(); }, "No MCI device open");
    }
}

TEST(MusicPlayer, NoAudioOutputFailsTheOpenCleanly) {
    MusicPlayerOptions options;
    options.drivers = {"no-such-driver"};
    MusicPlayer player(options);
    player.SetFileName(soundtest::AssetPath("mymidi.mid").string());
    try {
        player.Open();
        ADD_FAILURE() << "opened without any audio driver";
    } catch (const MciDeviceError& e) {
        EXPECT_STRNE(e.what(), "");
    }
    EXPECT_FALSE(player.IsOpen());
}

// A real audio driver without a sound card: FluidSynth's SDL driver into SDL's disk driver, in
// real time, as the program would play it. The stream is open only while the tune may sound.
TEST(MusicPlayer, PlaysThroughARealDriverWithoutHoldingUpTheCaller) {
    QTemporaryDir dir;
    const std::string output = (dir.path() + "/device.raw").toStdString();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    {
        MusicPlayerOptions options;
        options.drivers = {"sdl2"};
        MusicPlayer player(options);
        player.SetFileName(soundtest::AssetPath("mymidi.mid").string());
        player.Open();
        EXPECT_TRUE(player.HasStream()) << "Open leaves the stream ready for Play";

        // At most a wait for the synthesiser's current period, never for the tune.
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        player.Play();
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(25));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_FALSE(player.IsStopped());
        start = Clock::now();
        player.Stop();
        EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(25));
        EXPECT_TRUE(player.IsStopped());
        EXPECT_GT(player.CurrentTick(), 0);

        EXPECT_FALSE(player.HasStream()) << "a stopped tune keeps streaming silence";
        const soundtest::Bytes raw = soundtest::ReadFile(output);
        std::vector<std::int16_t> samples(raw.size() / 2);
        std::memcpy(samples.data(), raw.data(), samples.size() * 2);
        EXPECT_GT(samples.size(), 2u * 44100u) << "less than a second reached the device";
        EXPECT_GT(Rms(samples), 100.0) << "the device heard silence";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(soundtest::ReadFile(output).size(), raw.size()) << "written to after Stop";

        player.Play();
        EXPECT_TRUE(player.HasStream());
        player.Close();
        EXPECT_FALSE(player.HasStream());
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
}
