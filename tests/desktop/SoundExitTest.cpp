// The real program's exit against a sound server that has gone mute while the game was played:
// the window goes, the settings are written, and the process is gone at once, not held up by a
// wait on the server (it once waited there for good).
#include <gtest/gtest.h>

#include <QFile>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "MuteServer.h"
#include "PrivateSoundServer.h"
#include "TestInputs.h"
#include "XSession.h"

namespace desktop {
namespace {

using soundtest::PrivateSoundServer;
using soundtest::ServerKind;

// How the server goes mute: a listener on its socket once it has gone, that takes connections
// and never answers; or the server itself, started again and frozen.
enum class Mute { Listener, Frozen };
using ServerAndMute = std::tuple<ServerKind, Mute>;

// Ctrl+X to the process's end, the key's own delivery included: well past the 0.3 s it takes
// (the sound benchmark's figure), far short of any wait on the mute server; an instrumented
// program takes longer over its own end.
#ifdef __SANITIZE_ADDRESS__
constexpr auto kExitWithin = 6000ms;
#else
constexpr auto kExitWithin = 2000ms;
#endif

class SoundExit : public testing::TestWithParam<ServerAndMute> {
  protected:
    void SetUp() override {
        try {
            x_ = std::make_unique<XSession>();
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        server_ = std::make_unique<PrivateSoundServer>(std::get<0>(GetParam()));
        ASSERT_EQ(server_->Problem(), "");
    }

    // The desktop's environment with this server and SDL left to find its own way to it, as on
    // a player's machine.
    std::vector<std::string> Environment() const {
        std::vector<std::string> env;
        for (const std::string& v : x_->Environment())
            if (v.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(v);
        env.push_back("PULSE_SERVER=" + server_->Address().toStdString());
        return env;
    }

    std::string ConfigHome() const {
        for (const std::string& v : x_->Environment())
            if (v.rfind("XDG_CONFIG_HOME=", 0) == 0) return v.substr(16);
        return "";
    }

    // The streams the server plays now, by their names.
    QStringList Streams() const {
        std::vector<std::string> argv{"env", "PULSE_SERVER=" + server_->Address().toStdString(),
                                      "pactl", "list", "sink-inputs"};
        QStringList names;
        for (const QString& line : QString::fromStdString(x_->Run(argv)).split('\n'))
            if (line.trimmed().startsWith(QLatin1String("media.name = ")))
                names << line.trimmed().mid(13).remove('"');
        return names;
    }

    std::unique_ptr<XSession> x_;
    std::unique_ptr<PrivateSoundServer> server_;
};

std::string Name(const testing::TestParamInfo<ServerAndMute>& info) {
    return soundtest::KindName(std::get<0>(info.param)) +
           (std::get<1>(info.param) == Mute::Listener ? "_Listener" : "_Frozen");
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundExit,
                         testing::Combine(testing::Values(ServerKind::PulseAudio,
                                                          ServerKind::PipeWire),
                                          testing::Values(Mute::Listener, Mute::Frozen)),
                         Name);

}  // namespace

// The tune plays; the server goes mute; cards are clicked for three seconds, each left press
// readying the effects' output on it; then Ctrl+X.
TEST_P(SoundExit, CtrlXEndsTheProcessAtOnceWithTheSettingsWritten) {
    ChildProcess game({QUELVARA_GAME}, ChildLaunch().In(Environment()));
    const std::string found =
        x_->Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quelvara$"});
    const std::string id = QString::fromStdString(found).split('\n').first().toStdString();
    const auto deadline = Clock::now() + 20s;
    while (!Streams().contains(QStringLiteral("Música")) && Clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(Streams().contains(QStringLiteral("Música"))) << "the tune never played";

    std::optional<soundtest::MuteServer> listener;
    server_->Stop();
    if (std::get<1>(GetParam()) == Mute::Listener) {
        listener.emplace(server_->Address().mid(5).toStdString());
    } else {
        server_->Start();
        ASSERT_EQ(server_->Problem(), "");
        server_->Freeze(true);
    }

    const QRect frame = x_->FrameOf(std::stoul(id));
    for (int click = 0; click < 30; ++click) {
        // Two cards and the right click that turns them back, inside the board.
        const QPoint cell(frame.x() + 40 + (click * 97) % (frame.width() - 80),
                          frame.y() + 80 + (click * 53) % (frame.height() - 180));
        x_->Click(cell);
        if (click % 2) x_->Run({"xdotool", "click", "3"});
        std::this_thread::sleep_for(50ms);
    }
    x_->Run({"xdotool", "windowfocus", "--sync", id});
    const auto asked = Clock::now();
    x_->Run({"xdotool", "key", "ctrl+x"});
    // The server stays mute until the game has gone, or the bound has passed.
    const std::optional<int> status = game.Wait(kExitWithin);
    const auto took = std::chrono::duration<double>(Clock::now() - asked).count();
    server_->Freeze(false);
    testkit::Note("seconds from Ctrl+X to the end", std::to_string(took));
    ASSERT_TRUE(status) << "the exit waited on the mute server";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(ConfigHome() + "/quelvara/Quelvara.ini")))
        << "the settings were not written";
}

}  // namespace desktop
