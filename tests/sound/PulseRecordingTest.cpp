// The tune and the effects recorded from the null sink of a private PulseAudio and of a private
// PipeWire: they arrive, leave nothing else on the output, stop at once and come back.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "EffectPlayer.h"
#include "EffectSound.h"
#include "GeneralMidiFonts.h"
#include "MusicPlayer.h"
#include "PrivateSoundServer.h"
#include "RecordedTune.h"
#include "SoundEffect.h"
#include "SoundFixtures.h"
#include "StoredSounds.h"
#include "TestInputs.h"
#include "WatchedEffects.h"

using namespace std::chrono_literals;

namespace soundtest {

// The server's name in the cases' names and messages.
void PrintTo(ServerKind kind, std::ostream* out) {
    *out << KindName(kind);
}

}  // namespace soundtest

namespace {

using soundtest::PrivateSoundServer;
using soundtest::ServerKind;

constexpr int RecordingRate = 22050;

std::shared_ptr<const EffectSound> Stored(const char* name) {
    SoundEffect wave;
    LoadStoredSound(wave, name);
    return DecodeEffect(
        {wave.Recording().Bytes(), static_cast<std::size_t>(wave.Recording().Size())});
}

// Polls until `done` holds, for at most `timeout`.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A private sound server with a null sink, and what it plays recorded.
class ServerRecording : public ::testing::Test {
  protected:
    void StartServer(ServerKind kind) {
        parec_ = QStandardPaths::findExecutable("parec");
        ASSERT_FALSE(parec_.isEmpty())
            << "parec is missing: install the Debian package pulseaudio-utils";
        server_ = std::make_unique<PrivateSoundServer>(kind);
        ASSERT_EQ(server_->Problem(), "");
        ::setenv("PULSE_SERVER", server_->Address().toUtf8().constData(), 1);
    }

    void TearDown() override {
        ::unsetenv("PULSE_SERVER");
        server_.reset();
    }

    // Records the null sink's monitor, mono at 22,050 Hz, while `play` runs.
    template <typename Play>
    std::vector<std::int16_t> RecordWhile(Play play) {
        QTemporaryDir dir;
        const QString recording = dir.path() + "/recording.raw";
        recording_ = recording;
        QProcess recorder;
        recorder.setStandardOutputFile(recording);
        recorder.start(parec_, {"-d", "nullsink.monitor", "--format=s16le",
                                "--rate=" + QString::number(RecordingRate), "--channels=1",
                                "--latency-msec=20"});
        EXPECT_TRUE(recorder.waitForStarted(3000)) << "parec did not start";
        // The recorder is listening before anything plays: the server's first blocks have come.
        EXPECT_TRUE(WaitUntil([&] { return QFileInfo(recording).size() > 0; }, 5s))
            << "parec heard nothing";
        const qint64 heardAtStart = QFileInfo(recording).size();
        const auto start = std::chrono::steady_clock::now();
        play();
        // parec passes on what it heard in blocks: its last ones come a little later, once the
        // recording has caught up with the time the play took.
        const auto played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        const auto caughtUp =
            heardAtStart + static_cast<qint64>((played.count() - 0.02) * RecordingRate) * 2;
        EXPECT_TRUE(WaitUntil([&] { return QFileInfo(recording).size() >= caughtUp; }, 5s))
            << "the recording fell behind";
        recorder.terminate();
        recorder.waitForFinished(3000);
        const soundtest::Bytes raw = soundtest::ReadFile(recording.toStdString());
        std::vector<std::int16_t> samples(raw.size() / 2);
        if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * 2);
        EXPECT_FALSE(samples.empty()) << "nothing was recorded";
        return samples;
    }

    // Lets `duration` of sound go by as the server plays it: until the recording has grown by that
    // much (a wait that fails past a bound), rather than for a time the machine may stretch. Only
    // inside RecordWhile's `play`.
    void Listen(std::chrono::milliseconds duration) {
        const qint64 from = QFileInfo(recording_).size();
        const qint64 until = from + qint64(duration.count()) * RecordingRate / 1000 * 2;
        EXPECT_TRUE(WaitUntil([&] { return QFileInfo(recording_).size() >= until; }, duration + 5s))
            << "the recording fell behind";
    }

    template <typename Play>
    int LoudestSampleWhile(Play play) {
        return Loudest(RecordWhile(play));
    }

    static int Loudest(const std::vector<std::int16_t>& samples) {
        int loudest = 0;
        for (const std::int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
        return loudest;
    }

    QString parec_;
    QString recording_;  // the recording RecordWhile is making
    std::unique_ptr<PrivateSoundServer> server_;
};

const auto kServers = ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire);

// Each case of the effects against a private PulseAudio and a private PipeWire.
class Recording : public ServerRecording, public ::testing::WithParamInterface<ServerKind> {
  protected:
    void SetUp() override { StartServer(GetParam()); }
};

std::string ServerName(const ::testing::TestParamInfo<ServerKind>& info) {
    return soundtest::KindName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Servers, Recording, kServers, ServerName);

// Each case of the tune on each server, with each General MIDI SoundFont, chosen by its path.
using ServerAndFont = std::tuple<ServerKind, soundtest::GeneralMidiFont>;
class TuneRecording : public ServerRecording, public ::testing::WithParamInterface<ServerAndFont> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(soundtest::Installed(std::get<1>(GetParam())));
        StartServer(std::get<0>(GetParam()));
    }

    // The game's tune, opened with `options` on this case's font.
    static std::unique_ptr<MusicPlayer> TunePlayer(MusicPlayerOptions options = {}) {
        options.soundFont = std::get<1>(GetParam()).path;
        auto player = std::make_unique<MusicPlayer>(std::move(options));
        player->SetFileName(soundtest::AssetPath("mymidi.mid").string());
        player->Open();
        return player;
    }
};

std::string ServerAndFontName(const ::testing::TestParamInfo<ServerAndFont>& info) {
    return soundtest::KindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Servers, TuneRecording,
                         ::testing::Combine(kServers,
                                            ::testing::ValuesIn(soundtest::kGeneralMidiFonts)),
                         ServerAndFontName);

// The stretches that hold sound, in seconds: runs of audible samples, gaps shorter than a tenth
// of a second (a rest of the tune) bridged.
std::vector<double> SoundingStretches(const std::vector<std::int16_t>& samples) {
    std::vector<double> stretches;
    std::optional<std::size_t> first;
    std::size_t last = 0;
    const std::size_t bridge = RecordingRate / 10;
    for (std::size_t i = 0; i <= samples.size(); ++i) {
        const bool audible = i < samples.size() && std::abs(int(samples[i])) > 4;
        if (audible) {
            if (first && i - last > bridge) {
                stretches.push_back(double(last + 1 - *first) / RecordingRate);
                first.reset();
            }
            if (!first) first = i;
            last = i;
        }
    }
    if (first) stretches.push_back(double(last + 1 - *first) / RecordingRate);
    return stretches;
}

// The sink inputs the server holds now, one line each.
// The streams playing on the server now, by the server's number for each.
QStringList SinkInputIds(const PrivateSoundServer& server) {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", server.Address());
    pactl.setProcessEnvironment(env);
    pactl.start(QStandardPaths::findExecutable("pactl"), {"list", "short", "sink-inputs"});
    pactl.waitForFinished(5000);
    QStringList ids;
    for (const QString& line :
         QString::fromUtf8(pactl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        ids << line.section('\t', 0, 0);
    return ids;
}

int SinkInputs(const PrivateSoundServer& server) {
    return static_cast<int>(SinkInputIds(server).size());
}

}  // namespace

// Through each output the player may choose, the program's own first.
TEST_P(TuneRecording, TheTuneReachesTheSoundServer) {
    for (const Output output : {Output::Server, Output::Sdl}) {
        SCOPED_TRACE(output == Output::Server ? "server" : "SDL");
        const int loudest = LoudestSampleWhile([this, output] {
            MusicPlayerOptions options;
            options.outputs = {output};
            const auto player = TunePlayer(options);
            player->Play();
            Listen(4s);
            player->Stop();
            player->Close();
        });
        EXPECT_GT(loudest, 1000) << "the server heard silence";
    }
}

// Each pair found is heard, the second after the first has ended as well.
TEST_P(Recording, EachFoundPairsPopReachesTheSoundServer) {
    const auto samples = RecordWhile([this] {
        WatchedPlayer player;
        const auto pop = Stored(StoredSound::kPop1);
        for (int i = 0; i < 2; ++i) {
            player.Play(pop);
            EXPECT_EQ(player.Now().open, 1);
            Listen(1s);
        }
    });
    EXPECT_GT(Loudest(samples), 1000) << "the server heard silence";
    EXPECT_EQ(SoundingStretches(samples).size(), 2u) << "not each pop was heard";
}

// Between and after the effects the output holds another program's sound exactly as that
// program plays it: no step, no offset, nothing at full scale. (An 8-bit stream left open and
// dry plays as full negative scale on a server that plays a dry stream's zeros.)
TEST_P(Recording, AnotherProgramsSoundPassesThroughTheEffectsUnchanged) {
    const QString pacat = QStandardPaths::findExecutable("pacat");
    ASSERT_FALSE(pacat.isEmpty())
        << "pacat is missing: install the Debian package pulseaudio-utils";
    // Seven seconds of a 441 Hz sine at 0.3 of full scale, as another program plays it.
    QTemporaryDir dir;
    const std::string sine = (dir.path() + "/sine.raw").toStdString();
    std::vector<std::int16_t> wave(RecordingRate * 7);
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = static_cast<std::int16_t>(std::lround(
            0.3 * 32767 * std::sin(2 * std::numbers::pi * 441.0 * double(i) / RecordingRate)));
    soundtest::WriteFile(
        sine, soundtest::Bytes(reinterpret_cast<const std::uint8_t*>(wave.data()),
                               reinterpret_cast<const std::uint8_t*>(wave.data() + wave.size())));
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    other.setProcessEnvironment(env);
    const auto samples = RecordWhile([&] {
        other.start(pacat, {"--format=s16le", "--rate=" + QString::number(RecordingRate),
                            "--channels=1", "--latency-msec=50", QString::fromStdString(sine)});
        ASSERT_TRUE(other.waitForStarted(3000));
        Listen(1s);
        EffectPlayer player;  // open for its usual quiet time, past the stretch judged below
        player.Play(Stored(StoredSound::kPop1));
        Listen(700ms);
        player.Play(Stored(StoredSound::kBonus));
        Listen(3500ms);
    });
    other.waitForFinished(5000);
    // The sine alone before the first effect, against the second after the fanfare while the
    // effects' stream stands open and dry (servers differ in how loud a mono stream comes out).
    const auto stretch = [&samples](double from, double seconds) {
        const auto first = static_cast<std::size_t>(from * RecordingRate);
        const auto count = static_cast<std::size_t>(seconds * RecordingRate);
        EXPECT_GT(samples.size(), first + count) << "the recording is short";
        if (samples.size() < first + count) return std::vector<std::int16_t>{};
        return std::vector<std::int16_t>(samples.begin() + long(first),
                                         samples.begin() + long(first + count));
    };
    // The fanfare ends some 3 s in (1.1 s after it was asked for, 1.85 s in); the stream stays
    // open to about 4.9 s.
    const std::vector<std::int16_t> before = stretch(0.3, 0.6), quiet = stretch(3.5, 1.0);
    ASSERT_FALSE(quiet.empty());
    double mean = 0;
    for (const std::int16_t s : quiet) mean += s;
    mean /= double(quiet.size());
    ASSERT_GT(Loudest(before), 3000) << "the other program was not heard";
    EXPECT_NEAR(Loudest(quiet), Loudest(before), 0.03 * Loudest(before))
        << "the other program's sound changed";
    EXPECT_LT(std::abs(mean), 200) << "an offset was added to the output";
}

// A sound at another rate than the stream's gets a stream of its own rate: 0.2 s at 22,050 Hz
// after a pop at 11,025 Hz is heard for 0.2 s, not twice as long, and the pop after it as long
// as the first, not half as long.
TEST_P(Recording, AnEffectAtAnotherRatePlaysAtItsOwnSpeed) {
    soundtest::Bytes pcm;
    for (int i = 0; i < 4410; ++i) soundtest::PutU16(pcm, (i / 25) % 2 ? 0x3000 : 0xD000);
    const soundtest::Bytes image =
        soundtest::Riff({soundtest::Chunk("fmt ", soundtest::FmtBody(1, 1, 22050, 16)),
                         soundtest::Chunk("data", pcm)});
    const auto samples = RecordWhile([this, &image] {
        WatchedPlayer player;
        ASSERT_TRUE(player.Play(Stored(StoredSound::kPop1)));
        Listen(600ms);
        ASSERT_TRUE(player.Play(DecodeEffect(image)));
        Listen(1s);
        ASSERT_TRUE(player.Play(Stored(StoredSound::kPop1)));
        Listen(600ms);
    });
    const std::vector<double> heard = SoundingStretches(samples);
    ASSERT_EQ(heard.size(), 3u) << "the pops and the square wave were not heard apart";
    EXPECT_NEAR(heard[1], 0.2, 0.04) << "the square wave played at another speed";
    EXPECT_NEAR(heard[2], heard[0], 0.04) << "the pop after it played at another speed";
}

// Once quiet for its quiet time, the effects' stream leaves the server; the next sound comes
// back on a new one.
TEST_P(Recording, TheEffectsStreamClosesAfterItsQuietTime) {
    WatchedPlayer player(500ms);
    const auto pop = Stored(StoredSound::kPop1);
    ASSERT_TRUE(player.Play(pop));
    EXPECT_EQ(SinkInputs(*server_), 1);
    EXPECT_TRUE(WaitUntil([&] { return SinkInputs(*server_) == 0; }, 5s))
        << "the quiet stream stayed on the server";
    EXPECT_EQ(player.Now().open, 0);
    ASSERT_TRUE(player.Play(pop));
    EXPECT_EQ(player.Now().open, 1);
    EXPECT_EQ(player.Now().opened, 2);
}

// The stream a warming opens is the one the sounds after it play on: opening one for a click
// would be heard late. A sound longer than the quiet time keeps it open until it has been heard.
TEST_P(Recording, TheWarmedStreamPlaysEverySoundAndStaysUntilTheLastIsHeard) {
    const auto samples = RecordWhile([this] {
        WatchedPlayer player(300ms);
        ASSERT_TRUE(player.Warm());
        const QStringList warmed = SinkInputIds(*server_);
        ASSERT_EQ(warmed.size(), 1);
        ASSERT_TRUE(player.Play(Stored(StoredSound::kPop1)));
        EXPECT_EQ(SinkInputIds(*server_), warmed) << "the first sound opened a stream of its own";
        Listen(200ms);
        ASSERT_TRUE(player.Play(Stored(StoredSound::kBonus)));  // 1.09 s, past the quiet time
        EXPECT_EQ(SinkInputIds(*server_), warmed);
        EXPECT_EQ(player.Now().opened, 1);
        Listen(1500ms);
    });
    const std::vector<double> heard = SoundingStretches(samples);
    ASSERT_FALSE(heard.empty());
    EXPECT_GT(heard.back(), 1.0) << "the fanfare was cut off by the quiet time";
}

// The newest effect replaces what the server still holds of the one before, at once: the pop
// 300 ms into the 1.09 s fanfare ends the sound some 0.46 s after it began, not after both.
TEST_P(Recording, TheNewestEffectCutsOffTheOneTheServerStillHolds) {
    const auto samples = RecordWhile([this] {
        WatchedPlayer player;
        player.Warm();
        player.Play(Stored(StoredSound::kBonus));
        Listen(300ms);
        player.Play(Stored(StoredSound::kPop1));
        Listen(1500ms);
    });
    const std::vector<double> heard = SoundingStretches(samples);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_LT(heard[0], 0.75) << "the fanfare played on under the pop";
}

// How the sound ends when the tune is switched off: the loudest sample of the last millisecond
// before silence, against the loudest of the whole recording. A cut ends near the music's own
// level (heard as a tick); a fade ends near nothing.
TEST_P(TuneRecording, SwitchingTheTuneOffFadesItOut) {
    for (const Output output : {Output::Server, Output::Sdl}) {
        const char* const driver = output == Output::Server ? "server" : "sdl";
        for (const double fade : {0.0, MusicPlayerOptions{}.fadeOutSeconds}) {
            SCOPED_TRACE(std::string(driver) + (fade > 0 ? ", faded" : ", cut"));
            const auto samples = RecordWhile([this, output, fade] {
                const auto streams = std::make_shared<RecordedTune>(RecordedTune::Kind::Real);
                MusicPlayerOptions options = RecordedBy(streams);
                options.outputs = {output};
                options.fadeOutSeconds = fade;
                const auto player = TunePlayer(options);
                player->Play();
                Listen(3s);
                player->Stop();
                EXPECT_TRUE(streams->WaitForStream(false));
                Listen(2s);
            });
            int loudest = 0;
            std::size_t end = 0;
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const int level = std::abs(int(samples[i]));
                loudest = std::max(loudest, level);
                if (level > 4) end = i + 1;
            }
            ASSERT_GT(loudest, 1000) << "the server heard silence";
            int last = 0;
            for (std::size_t i = end - std::min<std::size_t>(end, RecordingRate / 1000); i < end;
                 ++i)
                last = std::max(last, std::abs(int(samples[i])));
            const double share = double(last) / loudest;
            RecordProperty(std::string(driver) + (fade > 0 ? "_faded" : "_cut"),
                           std::to_string(share));
            // Faded ends measure 0.005 to 0.025 (the last in a sanitized build on a busy machine),
            // cuts 0.2 to 0.45: the line between them is drawn where neither comes near.
            if (fade > 0)
                EXPECT_LT(share, 0.05) << "the sound still ends on a step";
            else
                EXPECT_GT(share, 0.05) << "a cut no longer shows: the measure is blind";
        }
    }
}

// The switch is heard as it is clicked, not once the server has played out what it holds: each
// stretch of sound lasts as long as the tune was on, to well within the depth of that buffer.
// The first Play comes while the stream opened at Open has been given silence ahead; the second
// resumes after a stop; the third ends with the player closed, as the game's close does.
TEST_P(TuneRecording, TheSwitchAndTheCloseAreHeardAtOnceNotAfterTheServersBuffer) {
    const MusicPlayerOptions shape;
    const double buffer = double(shape.periodsAhead * shape.periodSize) / shape.sampleRate;
    std::vector<double> on;
    const auto samples = RecordWhile([this, &on] {
        auto player = TunePlayer();
        Listen(1s);
        for (int i = 0; i < 3; ++i) {
            const auto played = std::chrono::steady_clock::now();
            player->Play();
            Listen(1500ms);
            if (i < 2)
                player->Stop();
            else
                player.reset();
            on.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count());
            Listen(1s);
        }
        Listen(500ms);
    });
    const std::vector<double> heard = SoundingStretches(samples);
    ASSERT_EQ(heard.size(), 3u) << "the tune was not heard three times, apart";
    const char* const ends[] = {"the first play, stopped", "the resume, stopped", "closed"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ends[i]);
        testkit::Note(std::string(ends[i]) + ": on, heard",
                      std::to_string(on[i]) + " s, " + std::to_string(heard[i]) + " s");
        EXPECT_LT(heard[i], on[i] + buffer / 2) << "the end waited for the server's buffer";
        EXPECT_GT(heard[i], on[i] - buffer / 2) << "the start waited for the server's buffer";
    }
}

// A server that goes away and comes back: the tune, kept going as the game does once a second,
// and the effects are heard again on the new server, though an effect was tried in between.
TEST_P(TuneRecording, TheTuneAndTheEffectsComeBackWhenTheServerReturns) {
    const auto player = TunePlayer();
    player->Play();
    WatchedPlayer effects;
    const auto pop = Stored(StoredSound::kPop1);
    ASSERT_TRUE(effects.Play(pop));
    const auto keepGoing = [&player] {
        if (player->IsStopped()) player->Play();
    };
    std::this_thread::sleep_for(1s);
    server_->Stop();
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(effects.Play(pop));
    keepGoing();
    std::this_thread::sleep_for(1s);
    keepGoing();
    server_->Start();
    ASSERT_EQ(server_->Problem(), "");
    const auto samples = RecordWhile([&] {
        for (int second = 0; second < 3; ++second) {
            keepGoing();
            Listen(1s);
        }
    });
    const auto first = std::find_if(samples.begin(), samples.end(),
                                    [](std::int16_t s) { return std::abs(int(s)) > 1000; });
    ASSERT_NE(first, samples.end()) << "the tune did not come back";
    // The recording listens for a little before the game's first check.
    EXPECT_LT(double(first - samples.begin()) / RecordingRate, 1.5)
        << "the tune came back more than a second late";
    const int played = effects.Now().played;
    ASSERT_TRUE(effects.Play(pop));
    EXPECT_EQ(effects.Now().played, played + 1) << "the effects stayed silent";
    EXPECT_EQ(SinkInputs(*server_), 2) << "not both the tune and the effects are on the server";
}

// A server that stops answering is given up, by the effects and the tune alike: an effect
// asked for then finds the server lost and does not wait on it again, and the program's end is
// not held up by it, not even by an open of the tune's stream on its way (the end once waited
// 4 s on such a server). The close's giving up lasts for the rest of the process, as at the
// program's end: ctest runs each case in a process of its own.
TEST_P(Recording, AFrozenServerIsGivenUpAndDoesNotHoldUpTheClose) {
    const auto streams = std::make_shared<RecordedTune>(RecordedTune::Kind::Real);
    auto player = std::make_unique<MusicPlayer>(RecordedBy(streams));
    player->SetFileName(soundtest::AssetPath("mymidi.mid").string());
    player->Open();
    player->Play();
    auto effects = std::make_unique<WatchedPlayer>();
    const auto pop = Stored(StoredSound::kPop1);
    effects->Play(Stored(StoredSound::kBonus));
    std::this_thread::sleep_for(500ms);
    server_->Freeze(true);
    // The first effect's question goes unanswered; the next finds the server lost, and no new
    // connection to it answers either.
    ASSERT_TRUE(effects->Play(pop));
    ASSERT_TRUE(effects->Play(pop));
    EXPECT_GE(effects->Now().failed, 1) << "the frozen server was not given up";
    EXPECT_EQ(effects->Now().open, 0);
    // The switch off and on again: the tune's new stream waits on the frozen server as the
    // program closes.
    player->Stop();
    EXPECT_TRUE(streams->WaitForStream(false));
    std::this_thread::sleep_for(600ms);  // past the pause before a stalled server is tried again
    player->Play();
    std::this_thread::sleep_for(100ms);  // the open is waiting on the server
    // The close ends well within a second, while the server is still frozen, or it waited on it.
    auto closed = std::async(std::launch::async, [&] {
        player->CloseBy(std::chrono::steady_clock::now() + 250ms);
        player.reset();
        effects.reset();
    });
    const bool inTime = closed.wait_for(1s) == std::future_status::ready;
    server_->Freeze(false);
    closed.wait();
    EXPECT_TRUE(inTime) << "the close waited on the frozen server";
}

namespace {

// How like `part` the reference is at `at`: at its greatest, the size of `part`, where the
// reference there is `part` at any level.
double Likeness(const std::vector<float>& reference, std::size_t at,
                const std::vector<float>& part) {
    double dot = 0, energy = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        dot += double(reference[at + i]) * part[i];
        energy += double(reference[at + i]) * reference[at + i];
    }
    return energy > 0 ? dot / std::sqrt(energy) : 0;
}

// The place in `reference`, from `from` to `to`, most like `part`.
std::size_t MostLike(const std::vector<float>& reference, const std::vector<float>& part,
                     std::size_t from, std::size_t to) {
    std::size_t best = from;
    double bestScore = -1;
    for (std::size_t at = from; at <= to && at + part.size() <= reference.size(); ++at) {
        const double score = Likeness(reference, at, part);
        if (score > bestScore) {
            bestScore = score;
            best = at;
        }
    }
    return best;
}

// Each four samples summed: the sound at a quarter of the rate.
std::vector<float> Quartered(const std::vector<float>& samples) {
    std::vector<float> quarter(samples.size() / 4);
    for (std::size_t i = 0; i < quarter.size(); ++i)
        quarter[i] = samples[4 * i] + samples[4 * i + 1] + samples[4 * i + 2] + samples[4 * i + 3];
    return quarter;
}

// Where `part` of a recording best matches the `reference`, a sample index into it: found at a
// quarter of the rate through the whole reference, then to the sample near there.
std::size_t BestMatch(const std::vector<float>& reference, const std::vector<float>& part) {
    const std::size_t coarse =
        4 * MostLike(Quartered(reference), Quartered(part), 0, reference.size());
    return MostLike(reference, part, coarse > 8 ? coarse - 8 : 0, coarse + 8);
}

}  // namespace

// A resumed tune goes on from where the listener heard it stop, not from where the synthesiser
// had got to, some 0.37 s further on in what the server held and the stop dropped: the sound
// before the stop and the sound after the resume are found next to each other in the tune. The
// notes sounding at the stop are struck again as the tune resumes, and sound like the place of
// the stop wherever the tune went on from: the resume is found by what follows them, a second
// of sound from half a second after it, and the stop by the second before it.
TEST_P(TuneRecording, AResumedTuneGoesOnFromWhereItWasHeardToStop) {
    // The tune's first eight seconds on the same font, synthesised by hand, mono at the
    // recording's rate: as far as a resume 2.6 s late would reach.
    const auto byHand = std::make_shared<RecordedTune>();
    const auto rendered = TunePlayer(RecordedBy(byHand, RecordingRate));
    rendered->Play();
    const std::vector<std::int16_t> stereo = byHand->Pull(8 * RecordingRate);
    std::vector<float> reference(stereo.size() / 2);
    for (std::size_t i = 0; i < reference.size(); ++i)
        reference[i] = 0.5f * (float(stereo[2 * i]) + float(stereo[2 * i + 1]));

    const auto samples = RecordWhile([] {
        const auto player = TunePlayer();
        player->Play();
        std::this_thread::sleep_for(2s);
        player->Stop();
        std::this_thread::sleep_for(700ms);
        player->Play();
        std::this_thread::sleep_for(2s);
        player->Stop();
        std::this_thread::sleep_for(300ms);
    });
    // Where each stretch of sound begins and ends, in samples.
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    const std::size_t bridge = RecordingRate / 10;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) <= 4) continue;
        if (stretches.empty() || i - stretches.back().second > bridge) stretches.emplace_back(i, i);
        stretches.back().second = i;
    }
    ASSERT_EQ(stretches.size(), 2u) << "the tune was not heard twice, apart";
    const std::size_t second = RecordingRate, half = second / 2, tenth = second / 10;
    ASSERT_GT(stretches[0].second, stretches[0].first + second + tenth) << "a short first play";
    ASSERT_GT(stretches[1].second, stretches[1].first + half + second) << "a short resume";
    const auto part = [&samples](std::size_t from, std::size_t count) {
        return std::vector<float>(samples.begin() + long(from),
                                  samples.begin() + long(from + count));
    };
    // The second ending half a tenth before the stop's fade, and the one from half a second
    // after the resume.
    const std::size_t before = stretches[0].second - tenth / 2 - second;
    const std::size_t after = stretches[1].first + half;
    const double stopAt =
        double(BestMatch(reference, part(before, second)) + (stretches[0].second - before));
    const double resumedAt = double(BestMatch(reference, part(after, second))) - double(half);
    const double skipped = (resumedAt - stopAt) / RecordingRate;
    std::printf("stopped at %.3f s of the tune, resumed at %.3f s: %.3f s skipped\n",
                stopAt / RecordingRate, resumedAt / RecordingRate, skipped);
    EXPECT_LT(std::abs(skipped), 0.1) << "the resume did not go on from what was heard";
}

// A server that freezes while an effect sounds holds the effects' end for one question at most:
// the fade at the end asks where the server is mixing, gets no answer in the time a question may
// take, and the end goes on without it. Ended well within a second, or the end waited on it.
TEST_P(Recording, AServerFrozenUnderASoundingEffectHoldsTheEndForOneAnswerAtMost) {
    auto player = std::make_unique<WatchedPlayer>();
    ASSERT_TRUE(player->Play(Stored(StoredSound::kBonus)));
    server_->Freeze(true);
    auto ended = std::async(std::launch::async, [&player] { player.reset(); });
    const bool inTime = ended.wait_for(1s) == std::future_status::ready;
    server_->Freeze(false);
    ended.wait();
    EXPECT_TRUE(inTime) << "the effects' end waited on the frozen server";
}

// At the program's end an effect still sounding is brought down to silence, not cut mid-wave:
// the last millisecond before silence is quiet beside the fanfare's loudest.
TEST_P(Recording, AnEffectStillSoundingAtTheExitEndsOnSilence) {
    const auto samples = RecordWhile([this] {
        auto player = std::make_unique<WatchedPlayer>();
        ASSERT_TRUE(player->Play(Stored(StoredSound::kBonus)));
        Listen(400ms);  // well inside the 1.09 s fanfare
        player.reset();
        Listen(1s);
    });
    std::size_t end = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) > 4) end = i + 1;
    const int loudest = Loudest(samples);
    ASSERT_GT(loudest, 1000) << "the fanfare was not heard";
    const std::size_t last = std::min<std::size_t>(end, RecordingRate / 1000);
    const int tail = Loudest(
        std::vector<std::int16_t>(samples.begin() + long(end - last), samples.begin() + long(end)));
    testkit::Note("the fanfare's last millisecond's peak, of its loudest",
                  std::to_string(tail) + " of " + std::to_string(loudest));
    EXPECT_LT(double(tail) / loudest, 0.1) << "the exit cut the fanfare mid-wave";
    EXPECT_LT(double(end) / RecordingRate, 1.2) << "the fanfare played on after the exit";
}
