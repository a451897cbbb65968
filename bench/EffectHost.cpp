// The real program with its sound on, finding a pair now and then as a player would, for the
// effect-delay measurement of bench/tune_gaps.py. Before each click that completes a pair it
// prints the steady clock (CLOCK_MONOTONIC) at the release of the button, which the rules act
// on, so that the sound's onset in a recording of the sink can be set against it:
//   pair NS warm   the first card was turned 0.3 s before
//   pair NS cold   the first card was turned 4 s before, long enough for the effect device to
//                  have closed since
// It plays until it is ended, starting a new game before the last pair, so no end box comes up.
//
// Given the argument --switch instead, it flips the sound switch through its menu item, for
// bench/sound_timing.py, printing the steady clock at each flip and at the close it ends with:
//   off NS / on NS   the item was clicked: the tune is to fall silent / sound again
//   close NS         the window is closed, as by Ctrl+X; the process is to be gone soon after
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "BoardGrid.h"
#include "DealPairs.h"
#include "MainWindow.h"
#include "Program.h"
#include "SoundDoor.h"

namespace {

constexpr int kPollMs = 20;
// Between pairs.
constexpr int kPauseMs = 1000;
// How long the first card is looked at before the second is clicked: in turn well under and
// well over the 3 s after which the effect device closes.
constexpr int kWarmLookMs = 300;
constexpr int kColdLookMs = 4000;
// A player's click: the button is down this long.
constexpr int kHoldMs = 80;

long long SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Owned by the window, so its timers end with it.
class PairFinder : public QObject {
  public:
    explicit PairFinder(MainWindow& form)
        : QObject(&form), form_(form), board_(*form.findChild<BoardGrid*>()) {}

    void Next() {
        if (pairs_.empty() || next_ + 1 >= pairs_.size()) {
            form_.findChild<QAction*>(QStringLiteral("New1"))->trigger();
            pairs_ = Pairs(form_.Engine().State());
            next_ = 0;
        }
        const Pair pair = pairs_[next_++];
        const bool cold = found_++ % 2 == 1;
        Press(pair[0]);
        Release(Qt::LeftButton, pair[0]);
        QTimer::singleShot(cold ? kColdLookMs : kWarmLookMs, this, [this, pair, cold] {
            Press(pair[1]);
            QTimer::singleShot(kHoldMs, this, [this, pair, cold] {
                std::printf("pair %lld %s\n", SteadyNs(), cold ? "cold" : "warm");
                std::fflush(stdout);
                Release(Qt::LeftButton, pair[1]);
                QTest::mouseClick(&board_, Qt::RightButton, {}, BoardGrid::CellRect(0, 0).center());
                QTimer::singleShot(kPauseMs, this, [this] { Next(); });
            });
        });
    }

  private:
    QPoint Centre(Cell c) const { return BoardGrid::CellRect(c.col, c.row).center(); }
    void Press(Cell c) { QTest::mousePress(&board_, Qt::LeftButton, {}, Centre(c)); }
    void Release(Qt::MouseButton button, Cell c) {
        QTest::mouseRelease(&board_, button, {}, Centre(c));
    }

    MainWindow& form_;
    BoardGrid& board_;
    std::vector<Pair> pairs_;
    std::size_t next_ = 0;
    std::size_t found_ = 0;
};

// Sound off for a second and a half, on for two and a half, `flips` times, then the close.
void FlipAndClose(MainWindow& form, int flips) {
    QAction* sound = form.findChild<QAction*>(QStringLiteral("Sound1"));
    const bool on = sound->isChecked();
    if (flips == 0) {
        std::printf("close %lld\n", SteadyNs());
        std::fflush(stdout);
        form.close();
        return;
    }
    std::printf("%s %lld\n", on ? "off" : "on", SteadyNs());
    std::fflush(stdout);
    sound->trigger();
    QTimer::singleShot(on ? 1500 : 2500, &form, [&form, flips] { FlipAndClose(form, flips - 1); });
}

// Once the start is over: the tune's open settled, no box, the window on screen.
void WhenStarted(MainWindow& form, const std::function<void()>& then) {
    if (form.Sound().OpenPending() || QApplication::activeModalWidget() || !form.isVisible() ||
        !form.windowHandle() || !form.windowHandle()->isExposed()) {
        QTimer::singleShot(kPollMs, &form, [&form, then] { WhenStarted(form, then); });
        return;
    }
    then();
}

}  // namespace

int main(int argc, char** argv) {
    ProgramHooks hooks;
    // Benchmarks compare SoundFonts by path, never by changing the system's choice.
    if (const char* soundFont = std::getenv("QUELVARA_BENCH_SOUNDFONT"))
        hooks.soundFont = soundFont;
    const bool flipping = argc > 1 && std::strcmp(argv[argc - 1], "--switch") == 0;
    if (flipping) --argc;
    hooks.beforeShow = [flipping](MainWindow& form) {
        QTimer::singleShot(0, &form, [&form, flipping] {
            WhenStarted(form, [&form, flipping] {
                if (flipping) {
                    // The tune has played a while: its stream is full.
                    QTimer::singleShot(3000, &form, [&form] { FlipAndClose(form, 10); });
                    return;
                }
                auto* finder = new PairFinder(form);
                // Lets the tune's stream settle before the first measurement.
                QTimer::singleShot(kColdLookMs, finder, [finder] { finder->Next(); });
            });
        });
    };
    return RunProgram(argc, argv, hooks);
}
