// Logout, shutdown, a closed terminal and Ctrl+C end the real game as its close button does: the
// settings saved, exit status 0, at once, whatever dialog is open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

#include "ChildProcess.h"
#include "TestInputs.h"

namespace {

// The settings are saved at once, and the end waits for the tune's fade and the sound server:
// 1.5 to 1.9 s in all (a sanitized build checks the whole heap on its way out too). How soon a
// closed game is gone is the sound benchmark's figure; this bound only tells an end from none.
constexpr std::chrono::seconds kEndsWithin(60);

struct Ending {
    const char* name;
    int signal;
    const char* mode;  // what the game is doing when the signal comes
    const char* saved;
    bool nohup = false;
    int second = 0;  // a further signal sent right after the first, during the close
    const char* notSaved = nullptr;
};

class EndSignals : public testing::TestWithParam<Ending> {};

TEST_P(EndSignals, CloseTheGameAndSaveItsSettings) {
    const Ending& c = GetParam();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");  // the tune plays to no device at all
    // Under nohup the terminal's hang-up is ignored from the start, and must stay so.
    ChildProcess game(
        {QUELVARA_SIGNAL_HOST, c.mode},
        ChildLaunch().Ignoring(c.nohup ? std::vector<int>{SIGHUP} : std::vector<int>{}));
    ASSERT_EQ(game.ReadLine(), "ready");

    // The hang-up the game was started ignoring is still ignored, so the system drops it; the
    // signals that end a session are the game's to handle.
    EXPECT_EQ(game.Disposition(SIGHUP),
              c.nohup ? ChildProcess::Takes::Ignored : ChildProcess::Takes::Caught);
    for (const int ending : {SIGTERM, SIGINT})
        EXPECT_EQ(game.Disposition(ending), ChildProcess::Takes::Caught) << ending;
    if (c.nohup) game.Signal(SIGHUP);
    const auto sent = std::chrono::steady_clock::now();
    game.Signal(c.signal);
    if (c.second) game.Signal(c.second);
    const std::optional<int> ended = game.Wait(kEndsWithin);
    ASSERT_TRUE(ended) << "still running " << kEndsWithin.count() << " s after the signal";
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    testkit::Note(
        "seconds to end",
        std::to_string(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count()));

    QFile ini(config.path() + "/quelvara/Quelvara.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("Actual=Quadricula\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(c.saved)) << text.toStdString();
    if (c.notSaved) {
        EXPECT_FALSE(text.contains(c.notSaved)) << text.toStdString();
    }
    EXPECT_EQ(QDir(config.path() + "/quelvara").entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "only the settings and the tune";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndSignals,
    testing::Values(Ending{"Logout", SIGTERM, "back", "Activo=1"},
                    Ending{"ClosedTerminal", SIGHUP, "back", "Activo=1"},
                    Ending{"CtrlC", SIGINT, "back", "Activo=1"},
                    Ending{"LogoutOverADialog", SIGTERM, "dialog", "Activo=1"},
                    Ending{"CtrlCOverADialog", SIGINT, "dialog", "Activo=1"},
                    Ending{"ClosedTerminalOverTheErrorBox", SIGHUP, "error", "Activo=1"},
                    Ending{"LogoutWithANewRecord", SIGTERM, "record", "Nome1=Rita\r\n"},
                    // The result just earned goes in as if its box had been answered.
                    Ending{"LogoutAtTheNameBox", SIGTERM, "name-box", "Nome1=Zelda\r\n"},
                    Ending{"CtrlCAtTheNameBox", SIGINT, "name-box", "Nome1=Zelda\r\n"},
                    Ending{"ClosedTerminalAtTheEndMessage", SIGHUP, "end-message",
                           "Nome1=Anonimo\r\nScore1=", false, 0, "Score1=0\r\n"},
                    Ending{"LogoutUnderNohup", SIGTERM, "back", "Activo=1", true},
                    Ending{"CtrlCDuringTheLogout", SIGTERM, "back", "Activo=1", false, SIGINT}),
    [](const auto& info) { return std::string(info.param.name); });

// Nobody is there to answer a box when the session ends: a save that fails says so on standard
// error, and the exit status tells whoever ended the game.
TEST(EndSignalsSaveFailure, IsWrittenToStandardErrorWithAFailureStatus) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    ChildProcess game({QUELVARA_SIGNAL_HOST, "back"}, ChildLaunch().ErrorsWithOutput());
    std::string line;
    do line = game.ReadLine();
    while (line != "ready" && !line.empty());
    ASSERT_EQ(line, "ready");

    // Something that is no file now stands where the settings go.
    const QString ini = config.path() + "/quelvara/Quelvara.ini";
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkdir(ini));
    game.Signal(SIGTERM);
    const std::string errors = game.ReadAll();
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(errors.find("Unable to write to Quelvara.ini"), std::string::npos) << errors;
}

}  // namespace
