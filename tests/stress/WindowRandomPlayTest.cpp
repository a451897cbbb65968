// Random play through the real main window, off screen: mouse releases on the board, menu
// commands and clock ticks, with every box and dialog answered at random as it comes up.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <random>

#include "BoardGrid.h"
#include "Invariants.h"
#include "MainWindow.h"
#include "ModalBoxes.h"
#include "TestInputs.h"

namespace {

using stress::PairsFound;

// Answers whatever modal window is up: a box by a button drawn at random, any dialog (names,
// best players, ranking) closed, which is always allowed.
ModalBoxes::Answer AtRandom(std::mt19937& random) {
    return [&random](QWidget& modal) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            const QList<QAbstractButton*> buttons = box->buttons();
            buttons[qsizetype(random() % buttons.size())]->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
            dialog->reject();
        }
    };
}

class WindowPlay : public testing::Test {
  protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // Made first: a sound device that fails to open is reported in a box at start.
        answerer = std::make_unique<ModalBoxes>(AtRandom(random));
        form = std::make_unique<MainWindow>(std::make_unique<MersenneRandom>(seed));
        form->show();
        QApplication::processEvents();
        board = form->findChild<BoardGrid*>();
        ASSERT_NE(board, nullptr);
    }

    QAction* Action(const char* name) { return form->findChild<QAction*>(QLatin1String(name)); }
    const GameState& State() { return form->Engine().State(); }
    Cell RandomCell() { return {int(random() % kColumns), int(random() % kRows)}; }
    Cell PartnerOrRandom() {
        if (const auto partner = stress::PartnerOfFirstCard(State())) return *partner;
        return RandomCell();
    }
    void Release(Qt::MouseButton button, Cell cell) {
        QTest::mouseClick(board, button, {}, BoardGrid::CellRect(cell.col, cell.row).center());
    }

    // One step; true when it dealt again.
    bool Step() {
        const int playersBefore = State().Players;
        // Commands are rare, so that most deals are played to their end.
        if (random() % 3000 == 0) {
            const unsigned which = random() % 3;
            const bool over = PairsFound(State()) == kPairs;
            Action(which == 0 ? "New1" : which == 1 ? "One1" : "Two1")->trigger();
            if (which != 0 && State().Players == playersBefore) return false;
            endedBeforeDeal = over;
            return true;
        }
        const unsigned roll = random() % 1000;
        if (roll < 1 && !State().ShowingAll)
            Action("ShowAllCards1")->trigger();
        else if (roll < 15 && Action("Pause1")->isEnabled())
            Action("Pause1")->trigger();
        else if (roll < 60)
            form->CountSecond();
        else if (roll < 400)
            Release(Qt::RightButton, RandomCell());
        else
            Release(Qt::LeftButton, roll < 750 ? PartnerOrRandom() : RandomCell());
        if (roll % 5 == 0) QApplication::processEvents();  // let the board really repaint
        if ((State().ShowingAll || PairsFound(State()) == kPairs) && roll % 4 == 0) {
            endedBeforeDeal = PairsFound(State()) == kPairs;
            Action("New1")->trigger();
            return true;
        }
        return false;
    }

    const uint32_t seed =
        uint32_t(testkit::EnvOr("QUELVARA_STRESS_SEED", int(std::random_device{}() >> 1)));
    std::mt19937 random{seed};
    QTemporaryDir config;
    bool endedBeforeDeal = false;  // whether the game a new deal replaced had reached its end
    std::unique_ptr<ModalBoxes> answerer;
    qsizetype endsCountedFrom = 0;
    // The one-player end-of-game messages answered since the count last started.
    int GameEnds() const {
        const QStringList& log = answerer->Log();
        return static_cast<int>(
            std::count_if(log.begin() + endsCountedFrom, log.end(), [](const QString& entry) {
                return entry.startsWith(QStringLiteral("box:Fim do Jogo!"));
            }));
    }
    std::unique_ptr<MainWindow> form;
    BoardGrid* board = nullptr;
};

TEST_F(WindowPlay, InvariantsHoldOverAHundredGames) {
    SCOPED_TRACE("QUELVARA_STRESS_SEED=" + std::to_string(seed));
    const int games = testkit::EnvOr("QUELVARA_STRESS_WINDOW_GAMES", 100);
    ASSERT_TRUE(stress::FreshDeal(State()));
    int deals = 1, finished = 0, steps = 0;
    while (deals < games) {
        if (Step()) {
            finished += endedBeforeDeal;
            ++deals;
            endsCountedFrom =
                answerer->Log().size();  // a deal never ends a game: the count starts over
            ASSERT_TRUE(stress::FreshDeal(State())) << "deal " << deals;
        }
        ++steps;
        // Only the one-player ending is a box that can be told apart from the others.
        const int ends = State().Players == 1 ? GameEnds() : -1;
        ASSERT_TRUE(stress::Consistent(State(), ends, -1)) << "deal " << deals << " step " << steps;
    }
    testkit::Note("deals", deals);
    testkit::Note("played to the end", finished);
    testkit::Note("steps", steps);
    EXPECT_GT(finished, games / 10);
}

// One one-player game played straight to its end; small enough to run under valgrind.
TEST_F(WindowPlay, OneWholeGame) {
    SCOPED_TRACE("QUELVARA_STRESS_SEED=" + std::to_string(seed));
    int steps = 0;
    while (PairsFound(State()) < kPairs && steps < 20000) {
        const bool attemptShown = !State().Accepting;
        if (attemptShown)
            Release(Qt::RightButton, RandomCell());
        else
            Release(Qt::LeftButton, random() % 2 ? PartnerOrRandom() : RandomCell());
        if (++steps % 10 == 0) form->CountSecond();
        QApplication::processEvents();
        ASSERT_TRUE(stress::Consistent(State(), GameEnds(), -1)) << "step " << steps;
    }
    EXPECT_EQ(GameEnds(), 1);
    EXPECT_EQ(stress::CountCells(State(), false), 0) << "cards left on the board";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
