// The tune and an effect recorded from a private PulseAudio null sink: they arrive, the tune fades.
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
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EffectPlayer.h"
#include "MusicPlayer.h"
#include "SoundFixtures.h"
#include "StoredSounds.h"
#include "UWave.h"

using namespace std::chrono_literals;

namespace {

// One server for one test, stopped by its own process id when the test ends.
class PrivatePulse {
  public:
    PrivatePulse() {
        const QString exe = QStandardPaths::findExecutable("pulseaudio");
        if (exe.isEmpty() || !dir_.isValid()) return;
        socket_ = dir_.path() + "/native";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", dir_.path());
        env.insert("HOME", dir_.path());
        server_.setProcessEnvironment(env);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start(exe,
                      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                       "module-native-protocol-unix auth-anonymous=1 socket=" + socket_, "-L",
                       "module-null-sink sink_name=nullsink", "-L", "module-always-sink"});
        for (int i = 0; i < 100 && server_.state() != QProcess::NotRunning; ++i) {
            if (QFileInfo::exists(socket_)) {
                ready_ = true;
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
    }

    ~PrivatePulse() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(3000)) server_.kill();
        }
    }

    bool Ready() const { return ready_; }
    QString Address() const { return "unix:" + socket_; }

  private:
    QTemporaryDir dir_;
    QString socket_;
    QProcess server_;
    bool ready_ = false;
};

}  // namespace

constexpr int RecordingRate = 22050;

// Records the null sink's monitor, mono at 22,050 Hz, while `play` runs; nothing when no private
// server or recorder is to be had here.
template <typename Play>
std::optional<std::vector<std::int16_t>> RecordWhile(Play play) {
    const QString parec = QStandardPaths::findExecutable("parec");
    PrivatePulse pulse;
    if (parec.isEmpty() || !pulse.Ready()) return std::nullopt;
    ::setenv("PULSE_SERVER", pulse.Address().toUtf8().constData(), 1);

    QTemporaryDir dir;
    const QString recording = dir.path() + "/recording.raw";
    QProcess recorder;
    recorder.setStandardOutputFile(recording);
    recorder.start(
        parec, {"-d", "nullsink.monitor", "--format=s16le",
                "--rate=" + QString::number(RecordingRate), "--channels=1", "--latency-msec=20"});
    if (!recorder.waitForStarted(3000)) return std::nullopt;
    // The recorder is listening before anything plays: the server's first blocks have come.
    for (int i = 0; i < 100 && QFileInfo(recording).size() == 0; ++i)
        std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(100ms);
    play();
    recorder.terminate();
    recorder.waitForFinished(3000);
    ::unsetenv("PULSE_SERVER");

    const soundtest::Bytes raw = soundtest::ReadFile(recording.toStdString());
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

// The loudest sample heard while `play` runs, or -1 when nothing could be recorded.
template <typename Play>
int LoudestSampleWhile(Play play) {
    const auto samples = RecordWhile(play);
    if (!samples) return -1;
    int loudest = 0;
    for (const std::int16_t s : *samples) loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
}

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

// Through each output the player may choose, the program's own first.
TEST(PulseRecording, TheTuneReachesTheSoundServer) {
    for (const char* driver : {"pulse", "sdl2", "pulseaudio"}) {
        SCOPED_TRACE(driver);
        const int loudest = LoudestSampleWhile([driver] {
            MusicPlayerOptions options;
            options.drivers = {driver};
            MusicPlayer player(options);
            player.SetFileName(soundtest::AssetPath("mymidi.mid").string());
            player.Open();
            player.Play();
            std::this_thread::sleep_for(4s);
            player.Stop();
            player.Close();
        });
        if (loudest < 0) GTEST_SKIP() << "no private PulseAudio server or parec here";
        EXPECT_GT(loudest, 1000) << "the server heard silence";
    }
}

// Each pair found is heard, the second after the first has ended as well.
TEST(PulseRecording, EachFoundPairsPopReachesTheSoundServer) {
    const auto samples = RecordWhile([] {
        EffectPlayer player;
        TWave pop;
        LoadStoredSound(pop, StoredSound::kPop1);
        for (int i = 0; i < 2; ++i) {
            player.Play(pop.WaveData().Bytes(), static_cast<std::size_t>(pop.WaveData().Size()));
            player.WaitIdle(3s);
            EXPECT_EQ(player.State(), EffectPlayer::DeviceState::Open);
            std::this_thread::sleep_for(1s);
        }
    });
    if (!samples) GTEST_SKIP() << "no private PulseAudio server or parec here";
    int loudest = 0;
    for (const std::int16_t s : *samples) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_GT(loudest, 1000) << "the server heard silence";
    EXPECT_EQ(SoundingStretches(*samples).size(), 2u) << "not each pop was heard";
}

// How the sound ends when the tune is switched off: the loudest sample of the last millisecond
// before silence, against the loudest of the whole recording. A cut ends near the music's own
// level (heard as a tick); a fade ends near nothing.
TEST(PulseRecording, SwitchingTheTuneOffFadesItOut) {
    for (const char* driver : {"pulse", "sdl2", "pulseaudio"}) {
        for (const double fade : {0.0, MusicPlayerOptions{}.fadeOutSeconds}) {
            SCOPED_TRACE(std::string(driver) + (fade > 0 ? ", faded" : ", cut"));
            const auto samples = RecordWhile([driver, fade] {
                MusicPlayerOptions options;
                options.drivers = {driver};
                options.fadeOutSeconds = fade;
                MusicPlayer player(options);
                player.SetFileName(soundtest::AssetPath("mymidi.mid").string());
                player.Open();
                player.Play();
                std::this_thread::sleep_for(3s);
                player.Stop();
                EXPECT_FALSE(player.HasStream());
                std::this_thread::sleep_for(
                    2500ms);  // parec passes on what it heard in large blocks
            });
            if (!samples) GTEST_SKIP() << "no private PulseAudio server or parec here";
            int loudest = 0;
            std::size_t end = 0;
            for (std::size_t i = 0; i < samples->size(); ++i) {
                const int level = std::abs(int((*samples)[i]));
                loudest = std::max(loudest, level);
                if (level > 4) end = i + 1;
            }
            ASSERT_GT(loudest, 1000) << "the server heard silence";
            int last = 0;
            for (std::size_t i = end - std::min<std::size_t>(end, RecordingRate / 1000); i < end;
                 ++i)
                last = std::max(last, std::abs(int((*samples)[i])));
            const double share = double(last) / loudest;
            RecordProperty(std::string(driver) + (fade > 0 ? "_faded" : "_cut"),
                           std::to_string(share));
            std::printf("%s fade %.3f s: last millisecond peaks at %d of %d (%.3f)\n", driver, fade,
                        last, loudest, share);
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
TEST(PulseRecording, TheSwitchAndTheCloseAreHeardAtOnceNotAfterTheServersBuffer) {
    const MusicPlayerOptions shape;
    const double buffer = double(shape.periodsAhead * shape.periodSize) / shape.sampleRate;
    std::vector<double> on;
    const auto samples = RecordWhile([&on] {
        auto player = std::make_unique<MusicPlayer>();
        player->SetFileName(soundtest::AssetPath("mymidi.mid").string());
        player->Open();
        std::this_thread::sleep_for(1s);
        for (int i = 0; i < 3; ++i) {
            const auto played = std::chrono::steady_clock::now();
            player->Play();
            std::this_thread::sleep_for(1500ms);
            if (i < 2)
                player->Stop();
            else
                player.reset();
            on.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count());
            std::this_thread::sleep_for(1s);
        }
        std::this_thread::sleep_for(500ms);
    });
    if (!samples) GTEST_SKIP() << "no private PulseAudio server or parec here";
    const std::vector<double> heard = SoundingStretches(*samples);
    ASSERT_EQ(heard.size(), 3u) << "the tune was not heard three times, apart";
    const char* const ends[] = {"the first play, stopped", "the resume, stopped", "closed"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ends[i]);
        std::printf("on %.3f s, heard %.3f s\n", on[i], heard[i]);
        EXPECT_LT(heard[i], on[i] + buffer / 2) << "the end waited for the server's buffer";
        EXPECT_GT(heard[i], on[i] - buffer / 2) << "the start waited for the server's buffer";
    }
}
