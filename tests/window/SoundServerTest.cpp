// The window's tune against real sound servers that are not there yet, or never answer: a server
// that comes after the start gets the tune within a second, and neither Som nor the close ever
// waits for an open on its way.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <tuple>

#include "GeneralMidiFonts.h"
#include "MainWindow.h"
#include "MuteServer.h"
#include "PrivateSoundServer.h"
#include "SoundDoor.h"
#include "TestInputs.h"
#include "TestSupport.h"

namespace {

using soundtest::GeneralMidiFont;
using soundtest::PrivateSoundServer;
using soundtest::ServerKind;

// The game's tune on the sound server alone, with `font`: SDL would find ALSA's plug-in for that
// same server, and stand in for it.
std::unique_ptr<SoundDoor> ServerMusic(const char* font = nullptr) {
    MusicPlayerOptions options;
    if (font) options.soundFont = font;
    options.outputs = {Output::Server};
    return std::make_unique<SoundDoor>(options);
}

// The streams a server plays now, by their names.
QStringList StreamsOn(const PrivateSoundServer& server) {
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", server.Address());
    pactl.setProcessEnvironment(env);
    pactl.start(QStandardPaths::findExecutable("pactl"), {"list", "sink-inputs"});
    pactl.waitForFinished(5000);
    QStringList names;
    for (const QString& line : QString::fromUtf8(pactl.readAllStandardOutput()).split('\n'))
        if (line.trimmed().startsWith(QLatin1String("media.name = ")))
            names << line.trimmed().mid(13).remove('"');
    return names;
}

class SoundServerTest : public ::testing::Test {
  protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }
    void TearDown() override { qunsetenv("PULSE_SERVER"); }

    static void Command(const MainWindow& form, const char* name) {
        form.findChild<QAction*>(QLatin1String(name))->trigger();
    }

    QTemporaryDir config;
};

using ServerAndFont = std::tuple<ServerKind, GeneralMidiFont>;
class LateServer : public SoundServerTest, public ::testing::WithParamInterface<ServerAndFont> {};

std::string Name(const ::testing::TestParamInfo<ServerAndFont>& info) {
    return soundtest::KindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Servers, LateServer,
                         ::testing::Combine(::testing::Values(ServerKind::PulseAudio,
                                                              ServerKind::PipeWire),
                                            ::testing::ValuesIn(soundtest::kGeneralMidiFonts)),
                         Name);

}  // namespace

// A game started before its sound server: the start tells that there is none, and every Som says
// there is no device, as the design has it for a tune that did not open; once the server is
// there, the once-a-second check opens the tune on it and plays it, as one whose server came back.
TEST_P(LateServer, GetsTheTuneWithinASecondOfItsComing) {
    const auto& [kind, font] = GetParam();
    ASSERT_TRUE(soundtest::Installed(font));
    PrivateSoundServer server(kind);
    ASSERT_EQ(server.Problem(), "");
    server.Stop();
    qputenv("PULSE_SERVER", server.Address().toUtf8());
    ModalBoxes answerer(ModalBoxes::FirstButton);
    MainWindow form(ScriptedRandom::InOrderSource(), ServerMusic(font.path));
    WaitForMusicOpen(form);
    ASSERT_TRUE(form.SoundOn());
    Command(form, "Sound1");
    Command(form, "Sound1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return answerer.Log().size() == 3; }, 10000));
    EXPECT_EQ(answerer.Log(),
              (QStringList{"box:Não há servidor de som nem dispositivo de áudio para a música.",
                           "box:No MCI device open.", "box:No MCI device open."}));
    EXPECT_TRUE(form.SoundOn());
    EXPECT_FALSE(form.Sound().Player().IsOpen());

    server.Start();
    ASSERT_EQ(server.Problem(), "");
    QElapsedTimer came;
    came.start();
    const MusicPlayer& player = form.Sound().Player();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.IsOpen() && !player.IsStopped(); }, 10000))
        << "the tune never came to the new server";
    // The check's second and the SoundFont's load: how soon is the sound benchmark's figure.
    testkit::Note("seconds from the server's coming to the tune",
                  std::to_string(came.elapsed() / 1000.0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return StreamsOn(server) == QStringList{"Música"}; }, 5000))
        << StreamsOn(server).join(' ').toStdString();
    EXPECT_EQ(answerer.Log().size(), 3) << "the tries before the server came were not quiet";
}

// The tune's open waits on a server that takes the connection and never answers (two seconds,
// then it is given up): a Som meanwhile flips the switch and returns, and so does the close,
// without waiting for the open, which ends unheard once the window has gone.
TEST_F(SoundServerTest, NeitherSomNorTheCloseWaitsForAnOpenOnItsWay) {
    soundtest::MuteServer mute(config.filePath(QStringLiteral("native")).toStdString());
    qputenv("PULSE_SERVER", mute.Address().toUtf8());
    ModalBoxes answerer(ModalBoxes::FirstButton);
    auto form = std::make_unique<MainWindow>(ScriptedRandom::InOrderSource(), ServerMusic());
    // Past the open's start (a quarter of a second at the latest, unshown) and the SoundFont's
    // load: the open waits on the server now.
    ASSERT_TRUE(
        QTest::qWaitFor([&mute] { return mute.Reached(std::chrono::milliseconds(10)); }, 10000))
        << "the open never reached the server";
    ASSERT_TRUE(form->Sound().OpenPending());
    Command(*form, "Sound1");
    EXPECT_FALSE(form->SoundOn());
    EXPECT_TRUE(form->Sound().OpenPending()) << "Som waited for the open";
    form->close();
    // Still waiting on the server as the close returns: the close did not wait for it to give up.
    EXPECT_TRUE(mute.Waited()) << "the close waited for the open";
    EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("quelvara/Quelvara.ini"))));
    form.reset();
    // The open given up ends on its own, with nothing left of the window to reach.
    ASSERT_TRUE(mute.AllGone(std::chrono::seconds(10))) << "the open never gave up";
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.Log(), QStringList{});
}
