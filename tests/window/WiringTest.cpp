// The main window's links to the other parts: the tune follows the sound switch, a missing
// sound device is reported, and a finished game reaches the best-players table.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "BoardGrid.h"
#include "Main.h"
#include "SoundLink.h"
#include "TestSupport.h"

namespace {

class WiringTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }
    QString Dir() const { return config.filePath(QStringLiteral("quelvara")); }
    // A menu command as the player gives it, so its errors travel the normal way.
    static void Command(const TMainForm& form, const char* name) {
        QMetaObject::invokeMethod(form.findChild<QAction*>(QLatin1String(name)), "trigger",
                                  Qt::QueuedConnection);
        QTest::qWait(100);
    }

    QTemporaryDir config;
};

}  // namespace

TEST_F(WiringTest, TuneIsWrittenOutPlaysAndFollowsTheSoundSwitch) {
    TMainForm form(ScriptedRandom::InOrder(), SilentMusic());
    const auto& player = form.SoundSide().Player();
    EXPECT_TRUE(QFile::exists(Dir() + QStringLiteral("/som.mid")));
    WaitForMusicOpen(form);
    ASSERT_TRUE(player.IsOpen());
    EXPECT_FALSE(player.IsStopped());

    Command(form, "Sound1");
    EXPECT_FALSE(form.SoundOn());
    EXPECT_TRUE(player.IsStopped());
    QTest::qWait(1100);  // the once-a-second check leaves it alone while sound is off
    EXPECT_TRUE(player.IsStopped());
    Command(form, "Sound1");
    EXPECT_TRUE(form.SoundOn());
    EXPECT_FALSE(player.IsStopped());

    form.close();
    EXPECT_FALSE(player.IsOpen());
}

// The switch flipped before the tune has finished opening: as if the open had come first.
TEST_F(WiringTest, ASwitchBeforeTheOpenHasEndedActsOnTheOpenedTune) {
    TMainForm form(ScriptedRandom::InOrder(), SilentMusic());
    form.findChild<QAction*>(QStringLiteral("Sound1"))->trigger();
    EXPECT_FALSE(form.SoundSide().OpenPending());
    const auto& player = form.SoundSide().Player();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_TRUE(player.IsStopped());
    QTest::qWait(1100);  // nothing left over starts it behind the switch's back
    EXPECT_TRUE(player.IsStopped());
    form.findChild<QAction*>(QStringLiteral("Sound1"))->trigger();
    EXPECT_FALSE(player.IsStopped());
}

TEST_F(WiringTest, WithoutASoundDeviceTheSwitchStillFlipsAndEachFlipIsReported) {
    quelvara::sound::MusicPlayerOptions broken = SilentMusic();
    broken.soundFont = "/nonexistent/none.sf2";
    ModalAnswerer answerer;
    const QStringList& log = answerer.Log();
    TMainForm form(ScriptedRandom::InOrder(), broken);
    form.show();
    WaitForMusicOpen(form);
    ASSERT_EQ(log.size(), 1);  // the failed open at start
    EXPECT_FALSE(form.SoundSide().Player().IsOpen());

    Command(form, "Sound1");
    EXPECT_FALSE(form.SoundOn());
    Command(form, "Sound1");
    EXPECT_TRUE(form.SoundOn());
    QTest::qWait(300);
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1], QStringLiteral("box:No MCI device open."));
    EXPECT_EQ(log[2], QStringLiteral("box:No MCI device open."));
    // The game is untouched and still takes commands.
    EXPECT_EQ(form.Engine().State().Players, 1);
}

// A som.mid already there that is no whole tune is reported at start in one form, whether it is
// no MIDI file at all or one cut short or without a track; then the game goes on without music.
TEST_F(WiringTest, ABrokenTuneFileIsReportedAtStartAsNoMidiFile) {
    const QByteArray header("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);  // one track announced
    const QByteArray track("MTrk\0\0\0\x0C\0\x90\x3C\x64\x83\x60\x80\x3C\x40\0\xFF\x2F\0", 20);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not MIDI at all", "hello\n"},
        {"cut short", header + track.left(track.size() - 4)},
        {"no track", header},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        const QString dir = home.filePath(QStringLiteral("quelvara"));
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile tune(dir + QStringLiteral("/som.mid"));
        ASSERT_TRUE(tune.open(QIODevice::WriteOnly));
        tune.write(c.bytes);
        tune.close();

        ModalAnswerer answerer;
        TMainForm form(ScriptedRandom::InOrder(), SilentMusic());
        form.show();
        WaitForMusicOpen(form);
        QTest::qWait(100);
        EXPECT_EQ(
            answerer.Log(),
            QStringList{
                QStringLiteral("box:Cannot open the tune %1/som.mid: not a MIDI file.").arg(dir)});
        EXPECT_FALSE(form.SoundSide().Player().IsOpen());
        form.close();
    }
}

TEST_F(WiringTest, AFinishedGameEndsInTheEntryDialogAndTheTableWhichCloseKeeps) {
    TMainForm form(ScriptedRandom::InOrder(), SilentMusic());
    form.CreateDialogs();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* board = form.findChild<BoardGrid*>(QStringLiteral("DrawGrid1"));
    ModalAnswerer answerer;
    const QStringList& log = answerer.Log();
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < kRows; ++r) {
            QTest::mouseClick(board, Qt::LeftButton, {}, BoardGrid::CellRect(c, r).center());
            QTest::mouseClick(board, Qt::LeftButton, {}, BoardGrid::CellRect(c + 6, r).center());
            QTest::mouseClick(board, Qt::RightButton, {}, QPoint(1, 1));
        }
    }
    QTest::qWait(500);
    const int score = form.Engine().State().Score;
    ASSERT_GE(log.size(), 3) << log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(log[0], QStringLiteral("box:Fim do Jogo! Atingiste %1 pontos").arg(score));
    EXPECT_EQ(log[1], QStringLiteral("TWWInsForm"));
    EXPECT_EQ(log[2], QStringLiteral("TBPForm"));
    EXPECT_EQ(form.Engine().State().Found, 48);
    EXPECT_FALSE(form.findChild<QAction*>(QStringLiteral("Pause1"))->isEnabled());

    form.close();
    QFile ini(Dir() + QStringLiteral("/Quelvara.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_TRUE(text.contains("Nome1=Anonimo\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Score1=" + QByteArray::number(score) + "\r\n")) << text.toStdString();
}

TEST_F(WiringTest, BestPlayersCommandShowsTheTable) {
    TMainForm form(ScriptedRandom::InOrder(), SilentMusic());
    form.CreateDialogs();
    ModalAnswerer answerer;
    const QStringList& log = answerer.Log();
    Command(form, "BestPlayers1");
    QTest::qWait(300);
    EXPECT_EQ(log, QStringList{QStringLiteral("TBPForm")});
}
