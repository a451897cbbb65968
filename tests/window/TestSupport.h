// Helpers shared by the window tests: the effects' device as a file, a tune that needs no sound
// device, the wait for its open, and a whole game played to its end.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "BoardGrid.h"
#include "DealPairs.h"
#include "FlatButton.h"
#include "MainWindow.h"
#include "ModalBoxes.h"
#include "MusicPlayer.h"
#include "RandomSource.h"
#include "RecordedTune.h"
#include "ScriptedRandom.h"
#include "SoundDoor.h"

// The effects' device as SDL's disk driver, with no sound server to reach: the file it writes
// appears when the effects open their output. The player the components share opens it once in
// a test (ctest runs each test in a process of its own).
class EffectsDevice {
  public:
    EffectsDevice() {
        qputenv("PULSE_SERVER", ("unix:" + dir_.filePath(QStringLiteral("no-server"))).toUtf8());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", file_.toUtf8());
    }
    ~EffectsDevice() {
        qunsetenv("PULSE_SERVER");
        qunsetenv("SDL_DISKAUDIOFILE");
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
    EffectsDevice(const EffectsDevice&) = delete;
    EffectsDevice& operator=(const EffectsDevice&) = delete;

    bool Opened() const { return QFile::exists(file_); }
    bool OpensWithin(int ms = 5000) const {
        return QTest::qWaitFor([this] { return Opened(); }, ms);
    }
    // That nothing opens meanwhile only time can show.
    bool StaysClosed(int ms = 300) const {
        QTest::qWait(ms);
        return !Opened();
    }

  private:
    QTemporaryDir dir_;
    const QString file_ = dir_.filePath(QStringLiteral("effects.raw"));
};

// A tune that opens and plays without any sound device: nothing pulls its samples.
inline MusicPlayerOptions SilentTune() {
    return RecordedBy(std::make_shared<RecordedTune>());
}

// The window's sound with that tune, or with the tune's options given.
inline std::unique_ptr<SoundDoor> SilentMusic(MusicPlayerOptions tune = SilentTune()) {
    return std::make_unique<SoundDoor>(std::move(tune));
}

// The tune opens on a worker thread at start; waits until the window has taken the result, and
// fails the test when that takes longer than the open's worst case.
inline void WaitForMusicOpen(const MainWindow& form) {
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form.Sound().OpenPending(); }, 10000))
        << "the tune's open did not end within 10 s";
}

// Plays the window's game to its end as a player who knows the cards would, answering every box
// and dialog of the end by its first button (or as `answer` does); what it answered, as
// ModalBoxes logs them.
inline QStringList PlayToTheEnd(MainWindow& form, ModalBoxes::Answer answer = {}) {
    ModalBoxes answerer(answer ? std::move(answer) : ModalBoxes::Answer(ModalBoxes::FirstButton));
    auto* board = form.findChild<BoardGrid*>(QStringLiteral("DrawGrid1"));
    for (const Pair& pair : Pairs(form.Engine().State())) {
        for (const Cell cell : pair)
            QTest::mouseClick(board, Qt::LeftButton, {},
                              BoardGrid::CellRect(cell.col, cell.row).center());
        QTest::mouseClick(board, Qt::RightButton, {}, BoardGrid::CellRect(0, 0).center());
    }
    // The end's boxes and dialogs follow one another in one call chain: once one has been
    // answered and none is up, the end is over.
    answerer.WaitUntilAnsweredCount(1);
    return answerer.Log();
}
