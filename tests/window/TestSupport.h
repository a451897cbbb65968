// Helpers shared by the window tests: a known deal, and answering modal boxes.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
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
#include "MusicPlayer.h"
#include "RandomSource.h"
#include "RecordedTune.h"
#include "SoundLink.h"

// Plays back fixed draws, then counts up so a later deal still finds 48 distinct pictures.
// The in-order deal puts picture t % 48 + 1 at position t = column * 8 + row (its draws for
// the shuffle are all 0), so a cell and the one six columns to its right match.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::vector<int32_t> draws) : draws_(std::move(draws)) {}
    int32_t Next(int32_t n) override {
        if (next_ < draws_.size()) {
            const int32_t v = draws_[next_++];
            return v < n ? v : 0;
        }
        return afterwards_++ % n;
    }
    static std::unique_ptr<RandomSource> InOrder() {
        std::vector<int32_t> draws;
        for (int i = 0; i < 48; ++i) draws.push_back(i);
        for (int i = 0; i < 96; ++i) draws.push_back(0);
        return std::make_unique<ScriptedRandom>(std::move(draws));
    }

  private:
    std::vector<int32_t> draws_;
    std::size_t next_ = 0;
    int32_t afterwards_ = 0;
};

// Waits for the next modal window, hands it to `handle` (which must close it), and
// gives up after a few seconds so a missing box fails the test instead of hanging it.
inline void HandleNextModal(std::function<void(QWidget*)> handle, int waitedMs = 0) {
    QTimer::singleShot(20, [handle, waitedMs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            handle(modal);
        } else if (waitedMs < 5000) {
            HandleNextModal(handle, waitedMs + 20);
        }
    });
}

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

// The tune opens and plays without any sound device: nothing pulls its samples.
inline MusicPlayerOptions SilentMusic() {
    return RecordedBy(std::make_shared<RecordedTune>());
}

// The tune opens on a worker thread at start; waits until the window has taken the result.
inline void WaitForMusicOpen(const MainWindow& form) {
    QElapsedTimer waited;
    waited.start();
    while (form.SoundSide().OpenPending() && waited.elapsed() < 10000) QTest::qWait(10);
}

// While it lives, answers every modal window that comes up: a message box by its first
// button, anything else by its first flat button. Logs each box's text or window's class.
// `look`, when given, sees each modal window on screen before it is answered.
class ModalAnswerer {
  public:
    explicit ModalAnswerer(std::function<void(QWidget*)> look = {})
        : state_(std::make_shared<State>()) {
        state_->look = std::move(look);
        Arm(state_);
    }
    ~ModalAnswerer() { state_->active = false; }
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    const QStringList& Log() const { return state_->log; }

  private:
    struct State {
        bool active = true;
        QStringList log;
        std::function<void(QWidget*)> look;
    };

    static void Arm(std::shared_ptr<State> state) {
        QTimer::singleShot(20, [state] {
            if (!state->active) return;
            // Armed first: answering may open the next modal window inside this very call.
            Arm(state);
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && state->look) state->look(modal);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                state->log.append(QStringLiteral("box:") + box->text());
                box->buttons().first()->click();
            } else if (FlatButton* button = modal ? modal->findChild<FlatButton*>() : nullptr) {
                state->log.append(modal->objectName());
                QTest::mouseClick(button, Qt::LeftButton);
            }
        });
    }

    std::shared_ptr<State> state_;
};

// Plays the window's game to its end as a player who knows the cards would, answering every box
// and dialog of the end as ModalAnswerer does; what it answered, as it logs them.
inline QStringList PlayToTheEnd(MainWindow& form) {
    ModalAnswerer answerer;
    auto* board = form.findChild<BoardGrid*>(QStringLiteral("DrawGrid1"));
    for (const Pair& pair : Pairs(form.Engine().State())) {
        for (const Cell cell : pair)
            QTest::mouseClick(board, Qt::LeftButton, {},
                              BoardGrid::CellRect(cell.col, cell.row).center());
        QTest::mouseClick(board, Qt::RightButton, {}, BoardGrid::CellRect(0, 0).center());
    }
    QTest::qWait(300);
    return answerer.Log();
}
