// The real program, started as a player would start it, whose start may meet a broken settings
// folder or no sound device. It leaves the first box open for a while before answering it (a
// player reading it), then plays one pair and quits by the menu. Prints what happened:
//   box: <text>            each box, as it comes up
//   clock-after-start: N   the seconds of the first game once the start and its boxes are over
//   played                 a pair was found and left the board
//   clock-later: N         the seconds a little over a second later
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <set>

#include "BoardGrid.h"
#include "Invariants.h"
#include "MainWindow.h"
#include "Program.h"
#include "SoundDoor.h"

namespace {

constexpr int kFirstBoxOpenMs = 3000;
constexpr int kOtherBoxOpenMs = 200;

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Answers every box, the first after kFirstBoxOpenMs, the others sooner.
void WatchBoxes(const std::shared_ptr<int>& seen) {
    QTimer::singleShot(20, [seen] {
        WatchBoxes(seen);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("quelvaraSeen").toBool()) return;
        box->setProperty("quelvaraSeen", true);
        Say(QStringLiteral("box: ") + box->text());
        const int openMs = (*seen)++ == 0 ? kFirstBoxOpenMs : kOtherBoxOpenMs;
        QTimer::singleShot(openMs, box, [box] { box->buttons().first()->click(); });
    });
}

void Click(BoardGrid* board, Qt::MouseButton button, Cell cell) {
    QTest::mouseClick(board, button, {}, BoardGrid::CellRect(cell.col, cell.row).center());
}

void PlayOnePair(MainWindow& form) {
    auto* board = form.findChild<BoardGrid*>();
    const GameState& s = form.Engine().State();
    Click(board, Qt::LeftButton, {0, 0});
    if (const auto partner = stress::PartnerOfFirstCard(s)) Click(board, Qt::LeftButton, *partner);
    Click(board, Qt::RightButton, {0, 0});
    if (s.Found == 1 && !s.Present[0][0]) Say(QStringLiteral("played"));
}

// Once the game's clock has counted a second, or some ten seconds have passed without one.
void WhenClockGoes(MainWindow& form, int polls) {
    if (form.Engine().State().Seconds < 1 && polls < 200) {
        QTimer::singleShot(50, &form, [&form, polls] { WhenClockGoes(form, polls + 1); });
        return;
    }
    Say(QStringLiteral("clock-later: %1").arg(form.Engine().State().Seconds));
    form.findChild<QAction*>(QStringLiteral("Exit1"))->trigger();
}

// Once the start is over: its open settled and no box waiting.
void WhenStarted(MainWindow& form) {
    if (form.Sound().OpenPending() || QApplication::activeModalWidget()) {
        QTimer::singleShot(10, &form, [&form] { WhenStarted(form); });
        return;
    }
    Say(QStringLiteral("clock-after-start: %1").arg(form.Engine().State().Seconds));
    PlayOnePair(form);
    WhenClockGoes(form, 0);
}

}  // namespace

int main(int argc, char** argv) {
    ProgramHooks hooks;
    hooks.beforeStart = [] { WatchBoxes(std::make_shared<int>(0)); };
    hooks.beforeShow = [](MainWindow& form) {
        QTimer::singleShot(0, &form, [&form] { WhenStarted(form); });
    };
    return RunProgram(argc, argv, hooks);
}
