// The main window's links to the other parts: the tune follows the sound switch, a missing
// sound device is reported, and a finished game reaches the best-players table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>

#include "BoardGrid.h"
#include "MainWindow.h"
#include "SoundDoor.h"
#include "SteadyTimer.h"
#include "TestInputs.h"
#include "TestSupport.h"

namespace {

class WiringTest : public ::testing::Test {
  protected:
    void SetUp() override { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }
    QString Dir() const { return config.filePath(QStringLiteral("quelvara")); }
    // A menu command as the player gives it, from the event loop so its errors travel the
    // normal way; returns once the command has (and any box it opened has been answered).
    static void Command(const MainWindow& form, const char* name) {
        QAction* action = form.findChild<QAction*>(QLatin1String(name));
        bool done = false;
        QTimer::singleShot(0, action, [action, &done] {
            action->trigger();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000)) << name;
    }
    // Waits for the next tick of the window's once-a-second check of the tune (its one timer
    // besides the game's clock), which the window has handled when this returns.
    static bool TuneCheckTicks(const MainWindow& form) {
        for (SteadyTimer* timer : form.findChildren<SteadyTimer*>()) {
            if (timer->objectName() == QLatin1String("Timer1")) continue;
            QSignalSpy ticked(timer, &SteadyTimer::timeout);
            return ticked.wait(5000);
        }
        ADD_FAILURE() << "the window has no timer besides its clock";
        return false;
    }

    QTemporaryDir config;
};

}  // namespace

TEST_F(WiringTest, TuneIsWrittenOutPlaysAndFollowsTheSoundSwitch) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    const auto& player = form.Sound().Player();
    EXPECT_TRUE(QFile::exists(Dir() + QStringLiteral("/som.mid")));
    WaitForMusicOpen(form);
    ASSERT_TRUE(player.IsOpen());
    EXPECT_FALSE(player.IsStopped());

    Command(form, "Sound1");
    EXPECT_FALSE(form.SoundOn());
    EXPECT_TRUE(player.IsStopped());
    // The once-a-second check leaves the tune alone.
    ASSERT_TRUE(TuneCheckTicks(form));
    EXPECT_TRUE(player.IsStopped());
    Command(form, "Sound1");
    EXPECT_TRUE(form.SoundOn());
    EXPECT_FALSE(player.IsStopped());

    form.close();
    EXPECT_FALSE(player.IsOpen());
}

// The switch flipped before the tune has finished opening: as if the open had come first, once
// it has.
TEST_F(WiringTest, ASwitchBeforeTheOpenHasEndedActsOnTheOpenedTune) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.findChild<QAction*>(QStringLiteral("Sound1"))->trigger();
    WaitForMusicOpen(form);
    ASSERT_FALSE(form.Sound().OpenPending());
    const auto& player = form.Sound().Player();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_TRUE(player.IsStopped());
    // Nor does the once-a-second check start it behind the switch's back.
    ASSERT_TRUE(TuneCheckTicks(form));
    EXPECT_TRUE(player.IsStopped());
    form.findChild<QAction*>(QStringLiteral("Sound1"))->trigger();
    EXPECT_FALSE(player.IsStopped());
}

// A settings folder named under a Latin-1 locale: the tune is written there and played from
// there, its path kept byte for byte, not as the text shown for it.
TEST_F(WiringTest, TheTuneIsFoundInAFolderNamedInAnotherEncoding) {
    const QByteArray folder = config.path().toUtf8() + "/m\xe9sica";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    qputenv("XDG_CONFIG_HOME", folder);
    ModalBoxes boxes;  // a box of a failed open fails the test with its text
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    WaitForMusicOpen(form);
    const MusicPlayer& player = form.Sound().Player();
    EXPECT_EQ(player.FileName(), (folder + "/quelvara/som.mid").toStdString());
    EXPECT_TRUE(player.IsOpen());
}

// The release that completes a pair plays its sound; the press before it opens the effect
// device, which would otherwise take tens of milliseconds after the click to sound.
TEST_F(WiringTest, ALeftPressOnTheBoardReadiesTheEffectsOnlyWhileSoundIsOn) {
    const EffectsDevice effects;
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    auto* board = form.findChild<BoardGrid*>();
    const QPoint cell = BoardGrid::CellRect(0, 0).center();
    // Whether the press opened the device, before its release could.
    const auto pressOpens = [&](Qt::MouseButton button, bool expected) {
        QTest::mousePress(board, button, {}, cell);
        const bool opened = expected ? effects.OpensWithin() : !effects.StaysClosed();
        QTest::mouseRelease(board, button, {}, cell);
        return opened;
    };

    Command(form, "Sound1");
    ASSERT_FALSE(form.SoundOn());
    EXPECT_FALSE(pressOpens(Qt::LeftButton, false));
    Command(form, "Sound1");
    ASSERT_TRUE(form.SoundOn());
    EXPECT_FALSE(pressOpens(Qt::RightButton, false));
    EXPECT_TRUE(pressOpens(Qt::LeftButton, true));
}

// The engine cues each sound; the window's switch decides whether it is heard.
TEST_F(WiringTest, TheGamesCuesSoundOnlyWhileSoundIsOn) {
    const EffectsDevice effects;
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    Command(form, "Sound1");
    ASSERT_FALSE(form.SoundOn());
    for (Cue cue : {Cue::PairFound, Cue::GameWon}) form.PlayCue(cue);
    EXPECT_TRUE(effects.StaysClosed());

    Command(form, "Sound1");
    form.PlayCue(Cue::GameWon);
    EXPECT_TRUE(effects.OpensWithin());
}

TEST_F(WiringTest, WithoutASoundDeviceTheSwitchStillFlipsAndEachFlipIsReported) {
    MusicPlayerOptions broken = SilentTune();
    broken.soundFont = "/nonexistent/none.sf2";
    ModalBoxes boxes(ModalBoxes::FirstButton);
    const QStringList& log = boxes.Log();
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic(broken));
    form.show();
    WaitForMusicOpen(form);
    ASSERT_EQ(log.size(), 1);  // the failed open at start
    EXPECT_FALSE(form.Sound().Player().IsOpen());

    Command(form, "Sound1");
    EXPECT_FALSE(form.SoundOn());
    Command(form, "Sound1");
    EXPECT_TRUE(form.SoundOn());
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1], QStringLiteral("box:No MCI device open."));
    EXPECT_EQ(log[2], QStringLiteral("box:No MCI device open."));
    // The game is untouched and still takes commands.
    EXPECT_EQ(form.Engine().State().Players, 1);
}

// A som.mid already there that is no whole tune is reported at start in one form, whether it is
// no MIDI file at all or one cut short or without a track, or no file at all; then the game goes
// on without music, and what stands there is left as it was.
TEST_F(WiringTest, ABrokenTuneFileIsReportedAtStartAndLeftAsItIs) {
    const QByteArray header("MThd\0\0\0\6\0\0\0\1\1\xE0", 14);  // one track announced
    const QByteArray track("MTrk\0\0\0\x0C\0\x90\x3C\x64\x83\x60\x80\x3C\x40\0\xFF\x2F\0", 20);
    const auto fileOf = [](const QByteArray& bytes) {
        return [bytes](const QString& path, const QString&) {
            QFile tune(path);
            return tune.open(QIODevice::WriteOnly) && tune.write(bytes) == bytes.size();
        };
    };
    const struct {
        const char* name;
        std::function<bool(const QString& path, const QString& dir)> make;
        const char* says;
    } cases[] = {
        {"not MIDI at all", fileOf("hello\n"), "não é um ficheiro MIDI"},
        {"cut short", fileOf(header + track.left(track.size() - 4)), "não é um ficheiro MIDI"},
        {"no track", fileOf(header), "não é um ficheiro MIDI"},
        // Neither waited on nor written through: the player's, or the system's, as it stands.
        {"named pipe",
         [](const QString& path, const QString&) {
             return ::mkfifo(QFile::encodeName(path), 0600) == 0;
         },
         "é um pipe com nome, não um ficheiro"},
        {"link to a device",
         [](const QString& path, const QString& dir) {
             const QByteArray device = QFile::encodeName(dir + "/zero");
             return ::mknod(device, S_IFCHR | 0666, makedev(1, 5)) == 0 &&
                    ::symlink(device, QFile::encodeName(path)) == 0;
         },
         "é um dispositivo, não um ficheiro"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
        const QString dir = home.filePath(QStringLiteral("quelvara"));
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString path = dir + QStringLiteral("/som.mid");
        if (!c.make(path, dir)) {
            testkit::Note(std::string("not run: ") + c.name, "cannot be made here");
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(path), &before), 0);

        ModalBoxes boxes(ModalBoxes::FirstButton);
        MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
        form.show();
        WaitForMusicOpen(form);
        boxes.WaitUntilAnsweredCount(1, 5000);
        EXPECT_EQ(boxes.Log(),
                  QStringList{QStringLiteral("box:Não é possível abrir a música %1: %2.")
                                  .arg(path, QString::fromUtf8(c.says))});
        EXPECT_FALSE(form.Sound().Player().IsOpen());
        form.close();
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

TEST_F(WiringTest, AFinishedGameEndsInTheEntryDialogAndTheTableWhichCloseKeeps) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.CreateDialogs();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* board = form.findChild<BoardGrid*>(QStringLiteral("DrawGrid1"));
    ModalBoxes boxes(ModalBoxes::FirstButton);
    const QStringList& log = boxes.Log();
    for (int c = 0; c < 6; ++c) {
        for (int r = 0; r < kRows; ++r) {
            QTest::mouseClick(board, Qt::LeftButton, {}, BoardGrid::CellRect(c, r).center());
            QTest::mouseClick(board, Qt::LeftButton, {}, BoardGrid::CellRect(c + 6, r).center());
            QTest::mouseClick(board, Qt::RightButton, {}, QPoint(1, 1));
        }
    }
    // The last click returns once the end's boxes have been answered.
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
    EXPECT_TRUE(text.contains("Score1=" + QByteArray::number(score) + "\r\n"))
        << text.toStdString();
}

TEST_F(WiringTest, BestPlayersCommandShowsTheTable) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.CreateDialogs();
    ModalBoxes boxes(ModalBoxes::FirstButton);
    const QStringList& log = boxes.Log();
    Command(form, "BestPlayers1");
    EXPECT_EQ(log, QStringList{QStringLiteral("TBPForm")});
}

// No dialog holds up the start; each is made when first shown and the same one comes back after.
TEST_F(WiringTest, DialogsAreMadeWhenFirstShownAndKeptForTheRun) {
    MainWindow form(ScriptedRandom::InOrderSource(), SilentMusic());
    form.CreateDialogs();
    EXPECT_TRUE(form.findChildren<QDialog*>().isEmpty());
    QList<QWidget*> seen;
    ModalBoxes boxes([&seen](QWidget& modal) {
        seen.append(&modal);
        ModalBoxes::FirstButton(modal);
    });
    for (const char* command :
         {"BestPlayers1", "QuickHelp1", "About1", "BestPlayers1", "QuickHelp1", "About1"})
        Command(form, command);
    ASSERT_EQ(seen.size(), 6) << boxes.Log().join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seen[i], seen[i + 3]) << i;
    EXPECT_EQ(form.findChildren<QDialog*>().size(), 3);
}
