// The tune and an effect through a private PulseAudio server with a null sink, recorded from its monitor.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "EffectPlayer.h"
#include "MusicPlayer.h"
#include "StoredSounds.h"
#include "UWave.h"
#include "SoundFixtures.h"

using namespace quelvara::sound;
using namespace std::chrono_literals;

namespace {

// One server for one test, stopped by its own process id when the test ends.
class PrivatePulse {
  public:
    PrivatePulse() {
        const QString exe = QStandardPaths::findExecutable("pulseaudio");
        if (exe.isEmpty() || !m_dir.isValid()) return;
        m_socket = m_dir.path() + "/native";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_dir.path());
        env.insert("HOME", m_dir.path());
        m_server.setProcessEnvironment(env);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(exe,
                       {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                        "module-native-protocol-unix auth-anonymous=1 socket=" + m_socket, "-L",
                        "module-null-sink sink_name=nullsink", "-L", "module-always-sink"});
        for (int i = 0; i < 100 && m_server.state() != QProcess::NotRunning; ++i) {
            if (QFileInfo::exists(m_socket)) {
                m_ready = true;
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
    }

    ~PrivatePulse() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(3000)) m_server.kill();
        }
    }

    bool Ready() const { return m_ready; }
    QString Address() const { return "unix:" + m_socket; }

  private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
    bool m_ready = false;
};

}  // namespace

// Records the null sink's monitor while `play` runs; the loudest sample heard, or -1 when no
// private server or recorder is to be had here.
template <typename Play>
int LoudestSampleWhile(Play play) {
    const QString parec = QStandardPaths::findExecutable("parec");
    PrivatePulse pulse;
    if (parec.isEmpty() || !pulse.Ready()) return -1;
    ::setenv("PULSE_SERVER", pulse.Address().toUtf8().constData(), 1);

    QTemporaryDir dir;
    const QString recording = dir.path() + "/recording.raw";
    QProcess recorder;
    recorder.setStandardOutputFile(recording);
    recorder.start(parec,
                   {"-d", "nullsink.monitor", "--format=s16le", "--rate=22050", "--channels=1"});
    if (!recorder.waitForStarted(3000)) return -1;
    std::this_thread::sleep_for(300ms);  // the recorder is listening before anything plays
    play();
    recorder.terminate();
    recorder.waitForFinished(3000);
    ::unsetenv("PULSE_SERVER");

    const soundtest::Bytes raw = soundtest::ReadFile(recording.toStdString());
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    int loudest = 0;
    for (const std::int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
}

// Through each output the player may choose, the program's own first.
TEST(PulseRecording, TheTuneReachesTheSoundServer) {
    for (const char* driver : {"sdl2", "pulseaudio"}) {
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

TEST(PulseRecording, AFoundPairsPopReachesTheSoundServer) {
    const int loudest = LoudestSampleWhile([] {
        ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        TWave pop;
        LoadStoredSound(pop, StoredSound::Pop1);
        pop.Play();
        EffectPlayer::Instance().WaitIdle(3s);
        std::this_thread::sleep_for(2500ms);  // parec passes on what it heard in large blocks
        EXPECT_EQ(EffectPlayer::Instance().State(), EffectPlayer::DeviceState::Open);
    });
    if (loudest < 0) GTEST_SKIP() << "no private PulseAudio server or parec here";
    EXPECT_GT(loudest, 1000) << "the server heard silence";
}
